#include "tests/platform/grid/order_fixture.h"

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

}  // namespace grid::testing
