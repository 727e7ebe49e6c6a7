#include "orders/order_query_data.h"

#include "orders/order_statements.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/db/read_snapshot.h"

namespace {

void setFormat(db::Query& query, const char* field, const char* format) {
    if (db::Field* f = query.findField(field)) {
        f->setDisplayFormat(format);
    }
}

}  // namespace

OrderQueryData::OrderQueryData(OrderFilter& filter) : filter_(filter) {
    Q_Empresa.setSql(kEmpresaSql);
    Q_Pedidos.beforeOpen = [this](db::Query& q) { Q_PedidosBeforeOpen(q); };
    Q_Pedidos.afterOpen = [this](db::Query& q) { Q_PedidosAfterOpen(q); };
    Q_ItemPedido.beforeOpen = [this](db::Query& q) { Q_ItemPedidoBeforeOpen(q); };
    Q_ItemPedido.afterOpen = [this](db::Query& q) { Q_ItemPedidoAfterOpen(q); };
}

void OrderQueryData::openCompanies() {
    Q_Empresa.close();
    Q_Empresa.open();
}

void OrderQueryData::takeStatements() {
    Q_Pedidos.close();
    Q_ItemPedido.close();
    const bool byEmission = filter_.periodKind() == "E";
    Q_Pedidos.setSql(byEmission ? kPedidoEmissaoSql : kPedidoFaturamentoSql);
    Q_ItemPedido.setSql(byEmission ? kItemPedidoEmissaoSql : kItemPedidoFaturamentoSql);
}

void OrderQueryData::readInBlocks(bool lines, size_t blockRows,
                                  const std::function<void(db::Query&)>& eachBlock) {
    takeStatements();
    (lines ? Q_ItemPedido : Q_Pedidos).openInBlocks(blockRows, eachBlock);
}

void OrderQueryData::reload() {
    takeStatements();
    // Orders are written while the screen reads them: both lists come from one snapshot, so
    // that every line belongs to a listed order and the totals are the sums of the lines.
    const db::ReadSnapshot snapshot(
        db::Engine::instance().defaultSession().database(Q_Pedidos.databaseName()));
    Q_Pedidos.open();
    Q_ItemPedido.open();
}

// Parameters are set on the list the handler belongs to, whatever data set it is handed.
void OrderQueryData::Q_PedidosBeforeOpen(db::Query&) {
    assignParams(Q_Pedidos);
}

void OrderQueryData::Q_ItemPedidoBeforeOpen(db::Query&) {
    assignParams(Q_ItemPedido);
}

void OrderQueryData::assignParams(db::Query& query) {
    // Without a company there is nothing to list; the key's own conversion would say so only
    // in a technical text.
    const core::Variant company = filter_.companyKey();
    if (company.isNull()) {
        throw core::Error("Nenhuma empresa escolhida: escolha uma empresa na lista.");
    }
    query.paramByName("codigo_empresa").setAsFloat(company.toDouble());
    query.paramByName("codigo_cliente").setAsFloat(filter_.clientCode());
    query.paramByName("data_ini").setAsDateTime(filter_.firstDay());
    query.paramByName("data_fim").setAsDateTime(filter_.lastDay());
}

void OrderQueryData::Q_PedidosAfterOpen(db::Query& DataSet) {
    setFormat(DataSet, "valor_total", ",0.00");
    setFormat(DataSet, "peso_total", ",0.000");
}

void OrderQueryData::Q_ItemPedidoAfterOpen(db::Query& DataSet) {
    setFormat(DataSet, "valor_unitario", ",0.00");
    setFormat(DataSet, "valor_total", ",0.00");
    setFormat(DataSet, "quantidade", ",0.000");
    setFormat(DataSet, "quantidade_original", ",0.000");
}
