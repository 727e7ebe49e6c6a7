#include "orders/order_statements.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "platform/core/date_time.h"
#include "tests/erpdb/demo_folder.h"

namespace erpdb_test {
namespace {

struct Filter {
    double company = 1;
    double client = 0;
    core::DateTime from = core::DateTime::fromDate(2026, 11, 1);
    core::DateTime to = core::DateTime::fromDate(2026, 11, 30);
};

std::vector<Row> run(const std::string& statement, const Filter& filter,
                     const std::string& user = "DEMO",
                     const std::filesystem::path& folder = smallDemoFolder()) {
    DemoConnection connection(user, folder);
    auto q = connection.query(statement);
    q->paramByName("codigo_empresa").setAsFloat(filter.company);
    q->paramByName("codigo_cliente").setAsFloat(filter.client);
    q->paramByName("data_ini").setAsDateTime(filter.from);
    q->paramByName("data_fim").setAsDateTime(filter.to);
    q->open();
    return readRows(*q);
}

// The order rows of one order number.
std::vector<Row> ordersNumbered(const std::vector<Row>& rows, double numero) {
    std::vector<Row> found;
    for (const Row& r : rows) {
        if (r.at("NUMERO_PEDIDO").toDouble() == numero)
            found.push_back(r);
    }
    return found;
}

std::string text(const Row& row, const std::string& column) {
    return row.at(column).isNull() ? "<null>" : row.at(column).toString();
}

TEST(OrderQueryStatements, CompanyListShowsPermittedCompaniesWithOracleCodeFormat) {
    DemoConnection connection("DEMO");
    auto q = connection.query(kEmpresaSql);
    q->open();
    const std::vector<Row> rows = readRows(*q);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(text(rows[0], "RAZAO_SOCIAL"), "( 01) Distribuidora São Jorge de Alimentos Ltda");
    EXPECT_EQ(rows[0].at("CODIGO_EMPRESA").toDouble(), 1);
    EXPECT_EQ(text(rows[3], "RAZAO_SOCIAL"), "(###) Filial Exportação Cuiabá Ltda");
}

TEST(OrderQueryStatements, CompanyListIsEmptyForAUserWithoutCompanies) {
    DemoConnection connection("VISITANTE");
    auto q = connection.query(kEmpresaSql);
    q->open();
    EXPECT_TRUE(q->isEmpty());
}

struct StatusCase {
    double numero;
    const char* situacaoPedido;
    const char* descricao;
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << "order " << c.numero;
}

class EmissionStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(EmissionStatus, DerivesTheDisplayedStatus) {
    static const std::vector<Row> rows = run(kPedidoEmissaoSql, Filter{});
    const std::vector<Row> order = ordersNumbered(rows, GetParam().numero);
    ASSERT_FALSE(order.empty()) << GetParam().numero;
    EXPECT_EQ(text(order[0], "SITUACAO_PEDIDO"), GetParam().situacaoPedido);
    EXPECT_EQ(text(order[0], "DESC_SITUACAO_PEDIDO"), GetParam().descricao);
}

INSTANTIATE_TEST_SUITE_P(
    StatusTable, EmissionStatus,
    ::testing::Values(StatusCase{1001, "C", "Faturado"}, StatusCase{1003, "C", "Pendente"},
                      StatusCase{1004, "C", "Faturado"}, StatusCase{1005, "C", "Expedido"},
                      StatusCase{1006, "C", "Aprovado"}, StatusCase{1007, "C", "Pendente"},
                      StatusCase{1008, "C", "Expedido"}, StatusCase{1009, "CA", "Cancelado"},
                      StatusCase{1010, "R", "Reprovado"}, StatusCase{1011, "R", "Expedido"},
                      StatusCase{1012, "R", "Faturado"}, StatusCase{1013, "E", "Incompletos"},
                      StatusCase{1014, "CA", "Cancelado"}, StatusCase{1015, "R", "Reprovado"},
                      StatusCase{1016, "E", "Incompletos"}, StatusCase{1017, "C", "Aprovado"},
                      StatusCase{1018, "C", "Faturado"}, StatusCase{1019, "C", "Aprovado"}));

TEST(OrderQueryStatements, EmissionVariantGivesOneRowPerInvoiceNumber) {
    const std::vector<Row> order = ordersNumbered(run(kPedidoEmissaoSql, Filter{}), 1002);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0].at("QUANTIA_ITENS").toDouble() + order[1].at("QUANTIA_ITENS").toDouble(), 3);
    std::set<std::string> notes = {text(order[0], "NOTA"), text(order[1], "NOTA")};
    EXPECT_EQ(notes, (std::set<std::string>{"5002", "5003"}));
}

TEST(OrderQueryStatements, OrderWithoutLinesGivesOneEmptyRow) {
    const std::vector<Row> order = ordersNumbered(run(kPedidoEmissaoSql, Filter{}), 1013);
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0].at("QUANTIA_ITENS").toDouble(), 0);
    EXPECT_EQ(order[0].at("VALOR_TOTAL").toDouble(), 0);
    EXPECT_EQ(order[0].at("PESO_TOTAL").toDouble(), 0);
    EXPECT_TRUE(order[0].at("TOTAL_DESCONTO").isNull());
}

TEST(OrderQueryStatements, DiscountTotalAddsTheFourPercentagesAndLineDiscounts) {
    const std::vector<Row> rows = run(kPedidoEmissaoSql, Filter{});
    const Row order = ordersNumbered(rows, 1021).at(0);
    // 100 x 4.59 + 20 kg x 39.90 = 1257.00; 11.5 % of it; weight 100 + 20 kg x 39.90 x 2 % x 5 %
    // for the line discounts plus 10 + 2.5.
    const double value = 459.0 + 798.0;
    const double lineDiscounts = 100 * 4.59 * 0.02 * 0.05 + 20 * 39.90 * 0.02 * 0.05 + 12.5;
    EXPECT_DOUBLE_EQ(order.at("VALOR_TOTAL").toDouble(), value);
    EXPECT_NEAR(order.at("TOTAL_DESCONTO").toDouble(), value * 0.115 + lineDiscounts, 0.005);
    EXPECT_TRUE(ordersNumbered(rows, 1022).at(0).at("TOTAL_DESCONTO").isNull());
}

TEST(OrderQueryStatements, DeliveryLocationReplacesTheClientsCity) {
    const std::vector<Row> rows = run(kPedidoEmissaoSql, Filter{});
    EXPECT_EQ(text(ordersNumbered(rows, 1020).at(0), "CIDADE_ENTREGA"), "João Pessoa");
    EXPECT_NE(text(ordersNumbered(rows, 1006).at(0), "CIDADE_ENTREGA"), "João Pessoa");
}

TEST(OrderQueryStatements, ValueRuleOfLinesNotInvoiced) {
    const std::vector<Row> rows = run(kPedidoEmissaoSql, Filter{});
    // Returns above the quantity: (10 - 15) x 4.59.
    EXPECT_NEAR(ordersNumbered(rows, 1023).at(0).at("VALOR_TOTAL").toDouble(), -22.95, 1e-9);
    // Unit line of a product weighed in KG: 6 x 5 kg x 18.75.
    EXPECT_NEAR(ordersNumbered(rows, 1024).at(0).at("VALOR_TOTAL").toDouble(), 562.5, 1e-9);
    // Partly shipped unit line: 15 shipped x 89.40.
    EXPECT_NEAR(ordersNumbered(rows, 1025).at(0).at("VALOR_TOTAL").toDouble(), 1341.0, 1e-9);
}

TEST(OrderQueryStatements, RejectedOrderShowsTheCancellingUserAsApprover) {
    const Row order = ordersNumbered(run(kPedidoEmissaoSql, Filter{}), 1010).at(0);
    EXPECT_EQ(text(order, "USUARIO_APROVACAO"), "CREDITO");
}

TEST(OrderQueryStatements, WholeDayBoundsAndClientFilter) {
    Filter lastDay;
    lastDay.from = core::DateTime::fromDate(2026, 11, 30);
    EXPECT_TRUE(ordersNumbered(run(kPedidoEmissaoSql, lastDay), 1028).empty());
    Filter client;
    client.client = 2;
    const std::vector<Row> rows = run(kPedidoEmissaoSql, client);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("NUMERO_PEDIDO").toDouble(), 1029);
    EXPECT_TRUE(ordersNumbered(run(kPedidoEmissaoSql, Filter{}), 1032).empty());
}

TEST(OrderQueryStatements, FirstDayAfterLastGivesEmptyLists) {
    Filter reversed;
    reversed.from = core::DateTime::fromDate(2026, 11, 30);
    reversed.to = core::DateTime::fromDate(2026, 11, 1);
    EXPECT_TRUE(run(kPedidoEmissaoSql, reversed).empty());
    EXPECT_TRUE(run(kItemPedidoEmissaoSql, reversed).empty());
}

TEST(OrderQueryStatements, InvoicingVariantListsByInvoicingDateCancelledIncluded) {
    const std::vector<Row> rows = run(kPedidoFaturamentoSql, Filter{});
    EXPECT_EQ(text(ordersNumbered(rows, 1009).at(0), "DESC_SITUACAO_PEDIDO"), "Cancelado");
    EXPECT_FALSE(ordersNumbered(rows, 1034).empty());
    EXPECT_TRUE(ordersNumbered(rows, 1033).empty());
    for (size_t i = 1; i < rows.size(); ++i) {
        EXPECT_LE(rows[i - 1].at("DATA_EMISSAO").toDateTime(),
                  rows[i].at("DATA_EMISSAO").toDateTime());
    }
}

TEST(OrderQueryStatements, RegionPermissionByUser) {
    const size_t all = run(kPedidoEmissaoSql, Filter{}, "DEMO").size();
    const std::vector<Row> seller = run(kPedidoEmissaoSql, Filter{}, "VENDEDOR");
    EXPECT_EQ(seller.size() + 1, all);  // order 1027 lies in a region not listed for him
    EXPECT_TRUE(ordersNumbered(seller, 1027).empty());
    EXPECT_TRUE(run(kPedidoEmissaoSql, Filter{}, "SUPERVISOR").empty());
    EXPECT_TRUE(run(kPedidoEmissaoSql, Filter{}, "VISITANTE").empty());
    EXPECT_TRUE(run(kItemPedidoFaturamentoSql, Filter{}, "VISITANTE").empty());
}

TEST(OrderQueryStatements, TwoEmployeeRowsDoubleEveryLine) {
    const size_t single = run(kItemPedidoEmissaoSql, Filter{}, "DEMO").size();
    EXPECT_EQ(run(kItemPedidoEmissaoSql, Filter{}, "DUPLICADO").size(), 2 * single);
}

TEST(OrderQueryStatements, LineListsCarryValuesFromTheServerFunction) {
    const std::vector<Row> rows = run(kItemPedidoEmissaoSql, Filter{});
    ASSERT_FALSE(rows.empty());
    bool sawKilos = false;
    for (const Row& r : rows) {
        EXPECT_FALSE(r.at("VALOR_TOTAL").isNull());
        if (r.at("NUMERO_PEDIDO").toDouble() == 1024) {
            EXPECT_NEAR(r.at("VALOR_TOTAL").toDouble(), 562.5, 1e-9);
            EXPECT_EQ(text(r, "DESC_UNIDADE"), "UNIDADE");
            sawKilos = true;
        }
    }
    EXPECT_TRUE(sawKilos);
    EXPECT_FALSE(run(kItemPedidoFaturamentoSql, Filter{}).empty());
}

// The weight of one order: its row's total in an order list, the sum of its lines in a line list.
double weightOf(const std::vector<Row>& rows, double numero, const std::string& column) {
    double weight = 0;
    for (const Row& r : ordersNumbered(rows, numero)) {
        weight += r.at(column).toDouble();
    }
    return weight;
}

struct WeightCase {
    const char* rule;
    const std::string* statement;
    const char* column;
    double numero;
    double weight;
};

TEST(OrderQueryStatements, WeightRulesOfEachStatement) {
    // Order 1001 (invoiced): 100 units of 1 kg and 12.5 kg by weight, gross weights 2 % above.
    // 1023: 10 units of 1 kg, 15 returned. 1024: 6 boxes of 5 kg, weight unit KG.
    // 1025: 20 boxes of 10.8 kg in 12 packages, average stock weight 10.5.
    // 1026 (cancelled): 4 boxes of 10.8 kg with a weight quantity, 8 x 0.5 kg without one.
    const std::vector<WeightCase> cases = {
        {"A, invoicing orders", &kPedidoFaturamentoSql, "PESO_TOTAL", 1001, 102 + 12.75},
        {"A, invoicing lines", &kItemPedidoFaturamentoSql, "PESO", 1001, 102 + 12.75},
        {"B, emission orders, invoiced", &kPedidoEmissaoSql, "PESO_TOTAL", 1001, 102 + 12.75},
        {"A, emission lines, invoiced", &kItemPedidoEmissaoSql, "PESO", 1001, 102 + 12.75},
        {"C, returns subtracted", &kPedidoEmissaoSql, "PESO_TOTAL", 1023, 10 - 15},
        {"C, KG weight unit", &kPedidoEmissaoSql, "PESO_TOTAL", 1024, 6 * 5.0},
        {"C, per package", &kPedidoEmissaoSql, "PESO_TOTAL", 1025, 20 * 10.8 / 12},
        {"C, cancelled", &kPedidoEmissaoSql, "PESO_TOTAL", 1026, 4 * 10.8 + 8 * 0.5},
        {"D, returns kept", &kItemPedidoEmissaoSql, "PESO", 1023, 10},
        {"D, net weight", &kItemPedidoEmissaoSql, "PESO", 1024, 6 * 5.0},
        {"D, average stock weight", &kItemPedidoEmissaoSql, "PESO", 1025, 20 * 10.5},
        {"D, cancelled", &kItemPedidoEmissaoSql, "PESO", 1026, 4 * 10.8 + 8 * 0.5},
    };
    std::map<const std::string*, std::vector<Row>> lists;
    for (const WeightCase& c : cases) {
        if (!lists.count(c.statement)) {
            lists[c.statement] = run(*c.statement, Filter{});
        }
        ASSERT_FALSE(ordersNumbered(lists[c.statement], c.numero).empty()) << c.rule;
        EXPECT_NEAR(weightOf(lists[c.statement], c.numero, c.column), c.weight, 1e-9) << c.rule;
    }
}

// The demo database with two orders on the edges of decimal arithmetic, emitted on 2026-11-10:
// 9001, approved, of representative 3 with boleto (minimum 500), whose three lines of 166.01,
// 166.04 and 167.95 add up to 500 exactly and whose granted discount of 98.563 % comes to
// 492.815; 9002, pending, one line of 12.75 kg at 39.90, 508.725. Added as doubles the first
// falls short of its minimum and both round a cent low.
const std::filesystem::path& edgeOrdersFolder() {
    static const ScratchDemoFolder folder;
    static const bool written = [] {
        DemoConnection connection("DEMO", folder.path());
        const std::string order =
            "INSERT INTO VORTA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, NUMERO_PEDIDO, "
            "CODIGO_CLIENTE, CODIGO_REPRESENTANTE, DATA_EMISSAO, SEQUENCIAL_CATEGORIA_PEDIDO, "
            "SEQUENCIAL_CONDICAO_PAGAMENTO, ID_ESPECIE_COBRANCA, SEQUENCIAL_REGIAO_VENDA, "
            "DESCONTO_PROMOCIONAL, DESCONTO_ESPECIAL, DESCONTO_CONCEDIDO, DESCONTO_DUPLICATA, "
            "USUARIO_DIGITACAO, USUARIO_APROVACAO, SITUACAO, SEQUENCIAL_TABELA_PRECO, "
            "PEDIDO_PLATAFORMA) VALUES ";
        const std::string line =
            "INSERT INTO VORTA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
            "SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_FATURAMENTO, QUANTIDADE, QUANTIDADE_ORIGINAL, "
            "QUANTIDADE_EXPEDIDO, QUANTIDADE_PESO, VALOR_UNITARIO, DESCONTO, TIPO_UNIDADE_MEDIDA, "
            "EXPEDIDO) VALUES ";
        const std::string emitted = "TO_DATE('10/11/2026', 'DD/MM/YYYY')";
        for (const std::string& sql : {
                 order + "(9001, 1, 9001, 1, 3, " + emitted +
                     ", 1, 1, 1, 1, 0, 0, 98.563, 0, 'DEMO', 'GERENTE', 'A', 1, 0)",
                 line + "(90011, 9001, 3, 3, 1, 1, 0, 1, 166.01, 0, 'P', 'N')",
                 line + "(90012, 9001, 3, 3, 1, 1, 0, 1, 166.04, 0, 'P', 'N')",
                 line + "(90013, 9001, 3, 3, 1, 1, 0, 1, 167.95, 0, 'P', 'N')",
                 order + "(9002, 1, 9002, 1, 1, " + emitted +
                     ", 1, 1, 1, 1, 0, 0, 0, 0, 'DEMO', NULL, 'P', 1, 0)",
                 line + "(90021, 9002, 3, 3, 12.75, 12.75, 0, 12.75, 39.9, 0, 'P', 'N')",
             }) {
            connection.query(sql)->execSql();
        }
        return true;
    }();
    (void)written;
    return folder.path();
}

TEST(OrderQueryDecimals, AnOrderThatMeetsItsMinimumExactlyIsComplete) {
    const Row order =
        ordersNumbered(run(kPedidoEmissaoSql, Filter{}, "DEMO", edgeOrdersFolder()), 9001).at(0);
    EXPECT_EQ(order.at("PEDIDO_MINIMO").toDouble(), 500);
    EXPECT_EQ(order.at("VALOR_TOTAL").toDouble(), 500);
    EXPECT_EQ(text(order, "SITUACAO_PEDIDO"), "C");
    EXPECT_EQ(text(order, "DESC_SITUACAO_PEDIDO"), "Aprovado");
    EXPECT_EQ(order.at("TOTAL_DESCONTO").toDouble(), 492.82);
}

TEST(OrderQueryDecimals, ALineOnAHalfCentRoundsAwayFromZero) {
    const Row order =
        ordersNumbered(run(kPedidoEmissaoSql, Filter{}, "DEMO", edgeOrdersFolder()), 9002).at(0);
    // The order list adds the line values unrounded.
    EXPECT_EQ(order.at("VALOR_TOTAL").toDouble(), 508.725);
    const Row line =
        ordersNumbered(run(kItemPedidoEmissaoSql, Filter{}, "DEMO", edgeOrdersFolder()), 9002)
            .at(0);
    EXPECT_EQ(line.at("VALOR_TOTAL").toDouble(), 508.73);
}

// Order 1001's second line is 12.5 kg shipped as 12.75 kg gross at 39.90: 508.725.
TEST(OrderQueryDecimals, TheDemosInvoicedOrderCarriesTheRoundedCent) {
    for (const std::string* statement : {&kPedidoEmissaoSql, &kPedidoFaturamentoSql}) {
        const Row order = ordersNumbered(run(*statement, Filter{}), 1001).at(0);
        EXPECT_EQ(order.at("VALOR_TOTAL").toDouble(), 967.73);
    }
    for (const std::string* statement : {&kItemPedidoEmissaoSql, &kItemPedidoFaturamentoSql}) {
        const std::vector<Row> lines = ordersNumbered(run(*statement, Filter{}), 1001);
        ASSERT_EQ(lines.size(), 2u);
        const std::multiset<double> values = {lines[0].at("VALOR_TOTAL").toDouble(),
                                              lines[1].at("VALOR_TOTAL").toDouble()};
        EXPECT_EQ(values, (std::multiset<double>{459, 508.73}));
    }
}

}  // namespace
}  // namespace erpdb_test
