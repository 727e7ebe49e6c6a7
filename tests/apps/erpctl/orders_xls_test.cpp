// erpctl orders --format xls and xlsx: the order view exported as the screen does, read back
// with xlrd and openpyxl.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/number_format.h"
#include "tests/apps/erpctl/erpctl_process.h"
#include "tests/apps/erpctl/order_reference.h"
#include "tests/erpdb/demo_folder.h"
#include "tests/platform/core/scratch_folder.h"
#include "tests/platform/xls/xls_reader.h"

namespace erpctl_test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kCaptions = {"Emp.",
                                            "N° Pedido",
                                            "N.F.",
                                            "Data Emissão",
                                            "Data Fat.",
                                            "Data Entrega",
                                            "Região Venda",
                                            "Agente",
                                            "Cliente",
                                            "Peso Total",
                                            "Total Desconto",
                                            "Valor Total",
                                            "Cidade Entrega",
                                            "UF Entrega",
                                            "Categoria",
                                            "Operação Catg.",
                                            "Tabela Preço",
                                            "Condição Pagamento",
                                            "Espécie Pagamento",
                                            "Usuário Digitação",
                                            "Usuário Aprovação/Reprovação",
                                            "Situação",
                                            "Motivo Cancelamento",
                                            "Usuário Montagem Romaneio",
                                            "Data Montagem Romaneio",
                                            "Telemarketing"};

// Sheet columns of some order fields and the type xlrd must find there.
struct TypedColumn {
    int column;
    const char* field;
    const char* type;
};
constexpr TypedColumn kTypedColumns[] = {
    {1, "NUMERO_PEDIDO", "number"},   {3, "DATA_EMISSAO", "date"},
    {4, "DATA_FATURAMENTO", "date"},  {9, "PESO_TOTAL", "number"},
    {10, "TOTAL_DESCONTO", "number"}, {11, "VALOR_TOTAL", "number"},
};
constexpr int kSummedColumns[] = {9, 10, 11};

std::vector<std::string> xlsArguments(const OrderRequest& request, const fs::path& file,
                                      const char* format = "xls") {
    auto args = request.arguments();
    args.insert(args.end(), {"--format", format, "--output", file.string()});
    return args;
}

TEST(OrdersXlsTest, WritesTheCollapsedOrderViewWithTypedCellsAndFooterSums) {
    for (const char* kind : {"F", "E"}) {
        SCOPED_TRACE(kind);
        OrderRequest request;
        request.kind = kind;
        const auto expected = readOrderLists(request).orders;
        ASSERT_FALSE(expected.empty());
        core::test::ScratchFolder folder;
        const fs::path file = folder.path() / "pedidos.xls";
        std::ofstream(file) << "an older file the export replaces";

        const ErpctlRun run = runErpctl(xlsArguments(request, file));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "Wrote " + std::to_string(expected.size()) + " orders to " +
                               file.string() + "\n");
        EXPECT_EQ(folder.fileNames(), std::vector<std::string>{"pedidos.xls"});
        const auto back = xls::test::readWithXlrd(file);
        ASSERT_EQ(back.failure, "");
        ASSERT_EQ(back.sheets.size(), 1u);
        // Header, one row per order and the footer: the lines stay collapsed.
        ASSERT_EQ(back.sheets[0].rows, static_cast<int>(expected.size()) + 2);
        ASSERT_EQ(back.sheets[0].columns, static_cast<int>(kCaptions.size()));
        for (size_t c = 0; c < kCaptions.size(); ++c) {
            EXPECT_EQ(back.cell(0, 0, static_cast<int>(c)).value, kCaptions[c]);
        }
        double sums[std::size(kSummedColumns)] = {};
        for (size_t r = 0; r < expected.size(); ++r) {
            const int row = static_cast<int>(r) + 1;
            for (const TypedColumn& t : kTypedColumns) {
                const auto cell = back.cell(0, row, t.column);
                const core::Variant& value = expected[r].at(t.field);
                const std::string where = "row " + std::to_string(row) + " " + t.field;
                if (value.isNull()) {
                    EXPECT_EQ(cell.type, "empty") << where;
                } else if (const auto* date = value.asDateTime()) {
                    EXPECT_EQ(cell.type, t.type) << where;
                    EXPECT_EQ(cell.value, date->toSortable()) << where;
                } else {
                    ASSERT_EQ(cell.type, t.type) << where;
                    EXPECT_DOUBLE_EQ(std::stod(cell.value), *value.asFloat()) << where;
                }
            }
            EXPECT_EQ(back.cell(0, row, 25).value,
                      *expected[r].at("TELEMARKETING").asFloat() == 1 ? "Sim" : "Não");
            for (size_t s = 0; s < std::size(kSummedColumns); ++s) {
                // A null (an order without discount, say) is an empty cell and adds nothing.
                const auto cell = back.cell(0, row, kSummedColumns[s]);
                sums[s] += cell.type == "number" ? std::stod(cell.value) : 0;
            }
        }
        const int footer = static_cast<int>(expected.size()) + 1;
        for (size_t s = 0; s < std::size(kSummedColumns); ++s) {
            const auto cell = back.cell(0, footer, kSummedColumns[s]);
            ASSERT_EQ(cell.type, "number") << kCaptions[kSummedColumns[s]];
            EXPECT_NEAR(std::stod(cell.value), sums[s], 1e-6) << kCaptions[kSummedColumns[s]];
        }
    }
}

TEST(OrdersXlsTest, AnOutputThatCannotBeWrittenFailsAndLeavesNoFile) {
    struct Case {
        const char* name;
        const char* output;  // inside a folder holding the file "note.txt" and the folder "sub.xls"
        const char* reason;  // in the user's language, as the screen shows it
    };
    const Case cases[] = {
        {"missing folder", "missing/pedidos.xls", "a pasta não existe"},
        {"a folder", "sub.xls", "o caminho é uma pasta"},
        {"below a file", "note.txt/pedidos.xls", "parte do caminho não é uma pasta"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::test::ScratchFolder folder;
        std::ofstream(folder.path() / "note.txt") << "kept";
        fs::create_directory(folder.path() / "sub.xls");
        const fs::path output = folder.path() / c.output;

        const ErpctlRun run = runErpctl(xlsArguments(OrderRequest{}, output));
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.err.find("não foi possível gravar \"" + output.string() + "\": " + c.reason),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(folder.fileNames(), (std::vector<std::string>{"note.txt", "sub.xls"}));
        EXPECT_TRUE(fs::is_empty(folder.path() / "sub.xls"));
        EXPECT_EQ(fs::file_size(folder.path() / "note.txt"), 4u);
    }
}

// A disk that fills while the workbook is written (here a file size limit, which fails the
// writes as a full disk does): the message gives the system's cause, and neither a partial
// workbook nor the temporary file is left.
TEST(OrdersXlsTest, AWorkbookOnAFullDiskFailsWithTheCauseAndLeavesNoFile) {
    core::test::ScratchFolder folder;
    const fs::path output = folder.path() / "pedidos.xls";
    const fs::path report = folder.path() / "report.txt";
    // Another session holds the demo open, as another workstation does: the engine's shared
    // memory files beside the schema files have their full size already, and the limit, below
    // the workbook's size, falls on the workbook alone.
    erpdb_test::DemoConnection otherSession("DEMO");
    const ErpctlRun run =
        runErpctlWritingTo(xlsArguments(OrderRequest{}, output), {report.string(), 4096});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("não foi possível gravar \"" + output.string() +
                           "\": o arquivo passa do tamanho que o sistema permite"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(folder.fileNames(), std::vector<std::string>{"report.txt"});
}

// The screen writes the binary format whatever the chosen extension: a name ending in .xlsx
// becomes the same name ending in .xls.
TEST(OrdersXlsTest, AnXlsxNameIsWrittenAsXls) {
    core::test::ScratchFolder folder;
    const ErpctlRun run = runErpctl(xlsArguments(OrderRequest{}, folder.path() / "pedidos.xlsx"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const fs::path written = folder.path() / "pedidos.xls";
    EXPECT_NE(run.out.find(" orders to " + written.string() + "\n"), std::string::npos) << run.out;
    EXPECT_EQ(folder.fileNames(), std::vector<std::string>{"pedidos.xls"});
    const auto back = xls::test::readWithXlrd(written);
    ASSERT_EQ(back.failure, "");
    EXPECT_EQ(back.cell(0, 0, 0).value, kCaptions[0]);
}

// --format xlsx writes what --format xls does, cell for cell, as openpyxl and xlrd read them
// and as LibreOffice shows them;
// a file it cannot write is an error.
TEST(OrdersXlsTest, TheXlsxFormatWritesTheCellsOfTheXls) {
    core::test::ScratchFolder folder;
    const fs::path xlsFile = folder.path() / "pedidos.xls";
    const fs::path xlsxFile = folder.path() / "pedidos.xlsx";
    const ErpctlRun asXls = runErpctl(xlsArguments(OrderRequest{}, xlsFile));
    ASSERT_EQ(asXls.exitCode, 0) << asXls.err;
    const ErpctlRun asXlsx = runErpctl(xlsArguments(OrderRequest{}, xlsxFile, "xlsx"));
    ASSERT_EQ(asXlsx.exitCode, 0) << asXlsx.err;
    EXPECT_NE(asXlsx.out.find(" orders to " + xlsxFile.string() + "\n"), std::string::npos)
        << asXlsx.out;
    const auto xls = xls::test::readWithXlrd(xlsFile);
    const auto xlsx = xls::test::readWithOpenpyxl(xlsxFile);
    ASSERT_EQ(xls.failure, "");
    ASSERT_EQ(xlsx.failure, "");
    ASSERT_GT(xls.sheets.at(0).rows, 2);
    EXPECT_EQ(xlsx.sheets.at(0).rows, xls.sheets[0].rows);
    EXPECT_EQ(xlsx.filledCells(), xls.filledCells());
    // And LibreOffice shows them alike, formats applied.
    const std::string shownXls = xls::test::sheetAsLibreOfficeShowsIt(xlsFile, folder.path() / "a");
    const std::string shownXlsx =
        xls::test::sheetAsLibreOfficeShowsIt(xlsxFile, folder.path() / "b");
    ASSERT_FALSE(shownXls.starts_with("failure: ")) << shownXls;
    EXPECT_EQ(shownXlsx, shownXls);

    const fs::path unwritable = folder.path() / "missing" / "pedidos.xlsx";
    const ErpctlRun failed = runErpctl(xlsArguments(OrderRequest{}, unwritable, "xlsx"));
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find("não foi possível gravar \"" + unwritable.string() +
                              "\": a pasta não existe"),
              std::string::npos)
        << failed.err;
    EXPECT_EQ(folder.fileNames(),
              (std::vector<std::string>{"a", "b", "pedidos.xls", "pedidos.xlsx"}));
}

// The screen asks before it replaces a file of another name than the one chosen; a script is
// taken to answer no.
TEST(OrdersXlsTest, AnXlsxNameDoesNotReplaceAnExistingXls) {
    core::test::ScratchFolder folder;
    std::ofstream(folder.path() / "pedidos.xls") << "kept";
    const ErpctlRun run = runErpctl(xlsArguments(OrderRequest{}, folder.path() / "pedidos.XLSX"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("pedidos.xls, which exists"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(folder.fileNames(), std::vector<std::string>{"pedidos.xls"});
    EXPECT_EQ(fs::file_size(folder.path() / "pedidos.xls"), 4u);
}

int sheetRowOf(const xls::test::ReadBack& back, double orderNumber) {
    for (int row = 1; row < back.sheets[0].rows; ++row) {
        if (back.cell(0, row, 1).type == "number" &&
            std::stod(back.cell(0, row, 1).value) == orderNumber) {
            return row;
        }
    }
    return -1;
}

// One order with a delivery date typed in year 26, a typist's name of 40,000 characters and a
// picking time: the export goes through, says what it cut, and the other orders are as ever.
TEST(OrdersXlsTest, AnOrderWithValuesExcelCannotHoldDoesNotStopTheExport) {
    const OrderRequest request;
    const auto expected = readOrderLists(request).orders;
    ASSERT_GT(expected.size(), 1u);
    const double order = *expected[0].at("SEQUENCIAL_PEDIDO").asFloat();
    const double number = *expected[0].at("NUMERO_PEDIDO").asFloat();
    erpdb_test::ScratchDemoFolder demo;
    erpdb_test::runOnSchemaFile(
        demo.path(), "VORTA_VEN",
        "UPDATE PEDIDO SET USUARIO_DIGITACAO = replace(hex(zeroblob(20000)), '0', 'u'), "
        "DATA_ENTREGA = '0026-11-06 00:00:00', "
        "DATA_INCLUSAO_ROMANEIO = '2026-11-06 08:15:00' WHERE SEQUENCIAL_PEDIDO = " +
            core::formatGeneral(order));
    core::test::ScratchFolder folder;
    const fs::path file = folder.path() / "pedidos.xls";
    std::vector<std::string> args = xlsArguments(request, file);
    args.at(2) = demo.path().string();  // the value of --db

    const ErpctlRun run = runErpctl(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("column \"Usuário Digitação\" has 40000 characters; its cell holds "
                           "the first 32767"),
              std::string::npos)
        << run.err;
    const auto back = xls::test::readWithXlrd(file);
    ASSERT_EQ(back.failure, "");
    ASSERT_EQ(back.sheets[0].rows, static_cast<int>(expected.size()) + 2);
    const int row = sheetRowOf(back, number);
    ASSERT_GT(row, 0);
    EXPECT_EQ(back.cell(0, row, 19).value, std::string(32767, 'u'));
    EXPECT_EQ(back.cell(0, row, 5).type, "text");
    EXPECT_EQ(back.cell(0, row, 5).value, "06/11/0026");
    EXPECT_EQ(back.cell(0, row, 24).type, "date");
    EXPECT_EQ(back.cell(0, row, 24).value, "2026-11-06 08:15:00");
    EXPECT_EQ(back.cell(0, row, 24).format, "dd/mm/yyyy hh:mm:ss");
    EXPECT_EQ(back.cell(0, row, 3).type, "date");
    EXPECT_EQ(back.cell(0, row, 11).type, "number");
    const int other = sheetRowOf(back, *expected[1].at("NUMERO_PEDIDO").asFloat());
    ASSERT_GT(other, 0);
    EXPECT_EQ(back.cell(0, other, 5).type,
              expected[1].at("DATA_ENTREGA").isNull() ? "empty" : "date");
    EXPECT_EQ(back.cell(0, static_cast<int>(expected.size()) + 1, 11).type, "number");
}

}  // namespace
}  // namespace erpctl_test
