/*
 * Builds the reference the erpctl orders tests compare against: the command-line options for a
 * request, and the same order and line lists read in-process through the order query on the small
 * demo database. kOrderColumns and kLineColumns fix the expected column order.
 * OrderRequest::arguments and withOptions build the argument vector for a run. readOrderLists runs
 * the query through a RequestFilter that answers from the same request. expectPlainCell then
 * checks one printed cell against the value read in-process.
 */
#include "tests/apps/erpctl/order_reference.h"

#include <gtest/gtest.h>

#include <charconv>
#include <regex>

#include "erpdb/role_password.h"
#include "host/data_module.h"
#include "orders/order_query_data.h"
#include "platform/core/number_format.h"

namespace erpctl_test {

// Compared as a whole against the CSV header, the keys of each JSON row and the table header, so
// the order here must match the output exactly, not just the set of names.
const std::vector<std::string> kOrderColumns = {
    "NOTA",
    "SEQUENCIAL_PEDIDO",
    "CODIGO_EMPRESA",
    "NUMERO_PEDIDO",
    "CODIGO_CLIENTE",
    "CODIGO_REPRESENTANTE",
    "DATA_EMISSAO",
    "DATA_FATURAMENTO",
    "DATA_ENTREGA",
    "SEQUENCIAL_CATEGORIA_PEDIDO",
    "SEQUENCIAL_CONDICAO_PAGAMENTO",
    "ID_ESPECIE_COBRANCA",
    "SEQUENCIAL_REGIAO_VENDA",
    "SEQUENCIAL_ROMANEIO",
    "DESCONTO_PROMOCIONAL",
    "DESCONTO_ESPECIAL",
    "DESCONTO_CONCEDIDO",
    "DESCONTO_DUPLICATA",
    "SEQUENCIAL_LOCAL_ENTREGA",
    "USUARIO_DIGITACAO",
    "USUARIO_APROVACAO",
    "CIDADE_ENTREGA",
    "UF_ENTREGA",
    "RAZAO_SOCIAL_CLIENTE",
    "RAZAO_SOCIAL_REPRESENTANTE",
    "REGIAO_VENDA",
    "NUMERO_TABELA",
    "DESCRICAO_TABELA_PRECO",
    "CODIGO_CONDICAO_PAGAMENTO",
    "DESCRICAO_CONDICAO_PAGAMENTO",
    "DESCRICAO_ESPECIE_COBRANCA",
    "DESCRICAO_CATEGORIA",
    "OPERACAO_CATEGORIA",
    "USUARIO_INCLUSAO_ROMANEIO",
    "DATA_INCLUSAO_ROMANEIO",
    "SITUACAO",
    "PEDIDO_MINIMO",
    "NOTA_SAIDA",
    "TELEMARKETING",
    "PEDIDO_PLATAFORMA",
    "QUANTIA_ITENS",
    "DESCONTO_ITENS",
    "VALOR_TOTAL",
    "PESO_TOTAL",
    "MOTIVO_CANCELAMENTO",
    "TOTAL_DESCONTO",
    "SITUACAO_PEDIDO",
    "CONDICAO_PEDIDO",
    "DESC_SITUACAO_PEDIDO",
};

// Used in place of kOrderColumns when --lines is given; SEQUENCIAL_PEDIDO ties each line to an
// order row, which the client filter test relies on.
const std::vector<std::string> kLineColumns = {
    "SEQUENCIAL_PEDIDO",
    "CODIGO_EMPRESA",
    "DATA_EMISSAO",
    "NUMERO_PEDIDO",
    "SEQUENCIAL_ITEM_PEDIDO",
    "SEQUENCIAL_PRODUTO",
    "QUANTIDADE",
    "QUANTIDADE_ORIGINAL",
    "VALOR_UNITARIO",
    "SEQUENCIAL_PRODUTO_FATURAMENTO",
    "TIPO_UNIDADE_MEDIDA",
    "DESC_UNIDADE",
    "CODIGO_PRODUTO",
    "NOME",
    "CODIGO_UNIDADE_MEDIDA",
    "VALOR_TOTAL",
    "PESO",
};

namespace {

// Adapts an OrderRequest to OrderFilter, so the in-process query reads the same company, client,
// days and kind that arguments() passes on the command line. It holds a reference, so the request
// must outlive the filter; readOrderLists keeps both in one scope.
struct RequestFilter : OrderFilter {
    explicit RequestFilter(const OrderRequest& r) : request(r) {}
    const OrderRequest& request;

    core::Variant companyKey() const override { return request.company; }
    double clientCode() const override { return request.client; }
    core::DateTime firstDay() const override { return request.from; }
    core::DateTime lastDay() const override { return request.to; }
    std::string periodKind() const override { return request.kind; }
};

// Keeps the first ten characters of the sortable form, the date part before the time, giving the
// YYYY-MM-DD text that --from and --to take.
std::string dayText(const core::DateTime& day) {
    return day.toSortable().substr(0, 10);
}

}  // namespace

// Options come as option/value pairs, and element 2 is the value of --db; tests that run on a
// scratch copy overwrite args.at(2), so the first pairs must keep their order. Company and client
// are doubles written with core::formatGeneral.
std::vector<std::string> OrderRequest::arguments() const {
    return {"orders",
            "--db",
            erpdb_test::smallDemoFolder().string(),
            "--user",
            "DEMO",
            "--company",
            core::formatGeneral(company),
            "--client",
            core::formatGeneral(client),
            "--from",
            dayText(from),
            "--to",
            dayText(to),
            "--kind",
            kind};
}

// Takes the arguments by value and returns the extended copy, so one request's arguments can feed
// several runs; --lines, when asked for, comes before --format.
std::vector<std::string> withOptions(std::vector<std::string> args, bool lines,
                                     const std::string& format) {
    if (lines) {
        args.push_back("--lines");
    }
    args.insert(args.end(), {"--format", format});
    return args;
}

// Opens the demo folder through the data module with the settings file found there, runs the query
// with the request's filter and returns the rows of both result sets, orders first and lines
// second.
OrderLists readOrderLists(const OrderRequest& request) {
    const auto folder = erpdb_test::smallDemoFolder();
    TDataModule_Library module(
        LibrarySettings::fromFile((folder / erpdb::settingsFileName).string()));
    // Must name the same folder and user as the --db and --user of arguments(), or the reference
    // would come from a different database than the command reads.
    module.Database1.setParams(db::ParamList({"SERVER NAME=" + folder.string(), "USER NAME=DEMO"}));
    RequestFilter filter(request);
    OrderQueryData data(filter);
    // The query holds no rows until reloaded with the filter's values.
    data.reload();
    return {erpdb_test::readRows(data.Q_Pedidos), erpdb_test::readRows(data.Q_ItemPedido)};
}

// Picks the check by the type of the expected value, in the order null, date, number, text; any
// other type fails the test instead of letting the cell pass unchecked.
void expectPlainCell(const std::string& cell, const core::Variant& value,
                     const std::string& where) {
    // Static, so each pattern is compiled once for all the cells of a run.
    static const std::regex sortableDate(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})");
    static const std::regex plainNumber(R"(-?\d+(\.\d+)?)");
    if (value.isNull()) {
        EXPECT_EQ(cell, "") << where;
    } else if (const auto* date = value.asDateTime()) {
        // The pattern check rejects a cell in another layout even when it is not equal; the
        // equality check then pins the exact instant.
        EXPECT_TRUE(std::regex_match(cell, sortableDate)) << where << ": " << cell;
        EXPECT_EQ(cell, date->toSortable()) << where;
    } else if (const auto* number = value.asFloat()) {
        // The pattern forbids grouping, exponents, a leading plus and a bare trailing dot: 1,000,
        // 1e3, +5 and 12. all fail. 1.000 passes the pattern but reads back as 1, which fails
        // against 1000.
        EXPECT_TRUE(std::regex_match(cell, plainNumber)) << where << ": " << cell;
        double read = 0;
        const auto result = std::from_chars(cell.data(), cell.data() + cell.size(), read);
        // from_chars must consume the whole cell without error, and the value read must equal the
        // expected double exactly, with no tolerance.
        EXPECT_TRUE(result.ec == std::errc() && result.ptr == cell.data() + cell.size()) << where;
        EXPECT_EQ(read, *number) << where << ": " << cell;
    } else if (const auto* text = value.asText()) {
        EXPECT_EQ(cell, *text) << where;
    } else {
        ADD_FAILURE() << where << ": unexpected value type for " << cell;
    }
}

}  // namespace erpctl_test
