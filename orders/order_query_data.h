#pragma once

#include "orders/order_filter.h"
#include "platform/db/query.h"

// The data of the order query: the company list, the order list (one row per order and
// invoice number) and the line list of every order of the same filter. The screen shows them;
// a listing without a display uses them the same way.
class OrderQueryData {
  public:
    explicit OrderQueryData(OrderFilter& filter);

    db::Query Q_Empresa{"Data_Base"};
    db::Query Q_Pedidos{"Data_Base"};
    db::Query Q_ItemPedido{"Data_Base"};

    // Closes and reopens the company list.
    void openCompanies();
    // Closes both lists, takes the statement pair of the filter's period kind and opens the
    // order list, then the line list, both from one snapshot of the data. When the order list
    // fails, the line list stays closed.
    void reload();
    // Reads the order list, or the line list, of the filter through in blocks of at most
    // `blockRows` rows, without keeping more than one block; the other list stays closed.
    void readInBlocks(bool lines, size_t blockRows,
                      const std::function<void(db::Query&)>& eachBlock);

    void Q_PedidosBeforeOpen(db::Query& DataSet);
    void Q_ItemPedidoBeforeOpen(db::Query& DataSet);
    void Q_PedidosAfterOpen(db::Query& DataSet);
    void Q_ItemPedidoAfterOpen(db::Query& DataSet);

  private:
    void takeStatements();
    void assignParams(db::Query& query);

    OrderFilter& filter_;
};
