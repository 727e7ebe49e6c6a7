#include "tests/platform/grid/order_fixture.h"

#include "platform/grid/grid.h"

namespace grid::testing {

OrderFixture::OrderFixture() {
    temp.addSchema("APP", R"sql(
        CREATE TABLE pedido (seq INTEGER, numero INTEGER, cliente VARCHAR2(30), valor NUMBER,
                             emissao DATE, tele NUMBER);
        INSERT INTO pedido VALUES (10, 1001, 'Beatriz', 100.5, '2026-01-05 00:00:00', 1),
                                  (20, 1002, 'Álvaro', 2000, '2026-01-03 00:00:00', 0),
                                  (30, 1003, 'Beatriz', -50.25, '2026-01-04 00:00:00', 0),
                                  (40, 1004, 'Cauã', 0, '2026-01-01 00:00:00', 1),
                                  (50, 1005, 'Álvaro', 1234567.891, '2026-01-02 00:00:00', 0);
        CREATE TABLE item (seq_item INTEGER, seq INTEGER, produto VARCHAR2(20), qtd NUMBER);
        INSERT INTO item VALUES (1, 10, 'Arroz', 2), (2, 10, 'Feijão', 3.5), (3, 20, 'Café', 1),
                                (4, 30, 'Açúcar', 10), (5, 50, 'Sal', 1), (6, 50, 'Óleo', 4),
                                (7, 50, 'Milho', 0.25);
    )sql");
    database.setParams(temp.params());
    orders.setSql(
        "select seq, numero, cliente, valor, emissao, tele from APP.pedido order by numero");
    lines.setSql("select seq_item, seq, produto, qtd from APP.item order by seq_item");
}

void configureOrderGrid(Grid& grid, OrderFixture& f) {
    TableView& m = grid.masterView();
    m.keyFieldName = "SEQ";
    m.showFooter = true;
    m.showGroupByBox = true;
    m.addColumn({.name = "numero", .caption = "Número", .fieldName = "NUMERO", .width = 60});
    m.addColumn({.name = "cliente",
                 .caption = "Cliente",
                 .fieldName = "CLIENTE",
                 .kind = ColumnKind::Hyperlink,
                 .width = 120});
    m.addColumn({.name = "valor",
                 .caption = "Valor",
                 .fieldName = "VALOR",
                 .kind = ColumnKind::Number,
                 .displayFormat = ",0.00;(,0.00)",
                 .width = 100});
    m.addColumn({.name = "emissao",
                 .caption = "Emissão",
                 .fieldName = "EMISSAO",
                 .displayFormat = "dd/mm/yyyy",
                 .width = 80});
    m.addColumn({.name = "tele",
                 .caption = "Tele",
                 .fieldName = "TELE",
                 .kind = ColumnKind::CheckBox,
                 .width = 40});
    m.footerItems = {{SummaryKind::Sum, "valor", ",0.00"}, {SummaryKind::Sum, "", ",0.00"}};
    TableView& d = grid.addDetailView("lines");
    d.masterKeyFieldName = "SEQ";
    d.detailKeyFieldName = "SEQ";
    d.showFooter = true;
    d.addColumn({.name = "produto", .caption = "Produto", .fieldName = "PRODUTO"});
    d.addColumn({.name = "qtd",
                 .caption = "Qtd",
                 .fieldName = "QTD",
                 .kind = ColumnKind::Number,
                 .displayFormat = ",0.000"});
    d.footerItems = {{SummaryKind::Sum, "qtd", ",0.000"}};
    grid.refreshLayout();
    grid.setDataSource(m, &f.orders);
    grid.setDataSource(d, &f.lines);
    f.orders.open();
    f.lines.open();
}

}  // namespace grid::testing
