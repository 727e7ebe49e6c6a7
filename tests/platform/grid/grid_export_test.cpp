/*
 * Exports the order grid set up by configureOrderGrid and reads each file back, checking rows,
 * captions, cell types, formats, bold rows, grouping, expanded lines and the footer sum. Every
 * test runs once per SheetFormat. exportAndRead writes the file named for the format and reads it
 * with xlrd or openpyxl to match.
 */
#include "platform/grid/grid_export.h"

#include <gtest/gtest.h>

#include "platform/grid/grid.h"
#include "platform/ui/application.h"
#include "platform/xls/error.h"
#include "tests/platform/core/scratch_folder.h"
#include "tests/platform/grid/order_fixture.h"
#include "tests/platform/xls/xls_reader.h"

namespace grid {
namespace {

// Every case in both formats, each file read by its own independent reader: the .xls by xlrd,
// the .xlsx by openpyxl.
class GridExportTest : public ::testing::TestWithParam<SheetFormat> {
  protected:
    static void SetUpTestSuite() { ui::Application::instance(); }
    // Each test starts from the fixture's database and a grid configured on it.
    void SetUp() override { testing::configureOrderGrid(grid_, f_); }

    // withLines asks for every order's lines, expanded on screen or not. A reader failure is
    // reported, but the reading is still returned.
    xls::test::ReadBack exportAndRead(bool withLines = false) {
        const bool xlsx = GetParam() == SheetFormat::Xlsx;
        const auto file = folder_.path() / (xlsx ? "pedidos.xlsx" : "pedidos.xls");
        exportGrid(grid_, file, {.format = GetParam(), .withLines = withLines});
        auto back = xlsx ? xls::test::readWithOpenpyxl(file) : xls::test::readWithXlrd(file);
        EXPECT_EQ(back.failure, "");
        return back;
    }

    // Declared before grid_, so the grid is destroyed before the queries it shows.
    testing::OrderFixture f_;
    Grid grid_;
    core::test::ScratchFolder folder_;
};

// Seven rows: the header, five orders and the footer. The footer row leaves column 0 empty and
// sums Valor to 1,236,618.141 in #,##0.00.
TEST_P(GridExportTest, CollapsedViewGivesHeaderTypedRowsAndFooter) {
    const auto back = exportAndRead();
    ASSERT_EQ(back.sheets.size(), 1u);
    EXPECT_EQ(back.sheets[0].rows, 7);
    const std::vector<std::string> captions{"Número", "Cliente", "Valor", "Emissão", "Tele"};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(back.cell(0, 0, c).value, captions[static_cast<size_t>(c)]);
        EXPECT_TRUE(back.cell(0, 0, c).bold);
    }
    EXPECT_EQ(back.cell(0, 1, 0).type, "number");
    EXPECT_EQ(back.cell(0, 1, 1).value, "Beatriz");
    EXPECT_EQ(back.cell(0, 3, 2).type, "number");
    // Readers give values as text; the cell keeps the minus sign, and its format shows it in
    // parentheses.
    EXPECT_EQ(back.cell(0, 3, 2).value, "-50.25");
    EXPECT_EQ(back.cell(0, 3, 2).format, "#,##0.00;(#,##0.00)");
    EXPECT_EQ(back.cell(0, 1, 3).type, "date");
    EXPECT_EQ(back.cell(0, 1, 3).format, "dd/mm/yyyy");
    // The Tele check box is written as its shown word.
    EXPECT_EQ(back.cell(0, 1, 4).value, "Sim");
    EXPECT_EQ(back.cell(0, 6, 2).type, "number");
    EXPECT_NEAR(std::stod(back.cell(0, 6, 2).value), 1236618.141, 1e-6);
    EXPECT_EQ(back.cell(0, 6, 2).format, "#,##0.00");
    EXPECT_EQ(back.cell(0, 6, 0).type, "empty");
}

// Grouped by Cliente with nothing expanded: the header, three group rows and the footer. Cauã's
// group row is row 3.
TEST_P(GridExportTest, GroupedAndCollapsedGivesOnlyTheGroupRows) {
    grid_.masterView().groupBy(1, 0);
    const auto back = exportAndRead();
    ASSERT_EQ(back.sheets[0].rows, 5);
    EXPECT_EQ(back.cell(0, 1, 0).value, "Cliente : Álvaro (2)");
    EXPECT_EQ(back.cell(0, 3, 0).value, "Cliente : Cauã (1)");
    EXPECT_EQ(back.cell(0, 4, 2).type, "number");
}

// The first order's caption row, two lines and their footer add four rows, one column in. Numbers
// such as 1002 read back as floats, 1002.0.
TEST_P(GridExportTest, AnExpandedOrderIsFollowedByItsLines) {
    grid_.expand(grid_.recordRow(0), false);
    const auto back = exportAndRead();
    EXPECT_EQ(back.sheets[0].rows, 7 + 4);
    EXPECT_EQ(back.cell(0, 2, 1).value, "Produto");
    EXPECT_EQ(back.cell(0, 3, 1).value, "Arroz");
    EXPECT_EQ(back.cell(0, 4, 2).value, "3.5");
    EXPECT_EQ(back.cell(0, 5, 2).value, "5.5");
    EXPECT_EQ(back.cell(0, 6, 0).value, "1002.0");
}

TEST_P(GridExportTest, TheFooterSumIsTheDecimalTotalOfTheCells) {
    // The query is closed for the update and reopened, so the export sees the new values.
    f_.orders.close();
    db::Query update("GridDb");
    update.setSql(
        "update APP.pedido set valor = case numero when 1001 then 166.01 when 1002 then 166.04 "
        "when 1003 then 167.95 else 0 end");
    update.execSql();
    f_.orders.open();
    const auto back = exportAndRead();
    // Added as doubles the three give 499.99999999999994.
    EXPECT_EQ(back.cell(0, 6, 2).value, "500.0");
    EXPECT_EQ(grid_.footerText(2), "500,00");
}

// The parent folder does not exist, so the export must throw xls::Error and leave no file at all
// in the scratch folder.
TEST_P(GridExportTest, AnUnwritablePathFailsAndLeavesNothing) {
    const auto file = folder_.path() / "missing" / "pedidos.xls";
    EXPECT_THROW(exportGrid(grid_, file, {.format = GetParam()}), xls::Error);
    EXPECT_TRUE(folder_.fileNames().empty());
}

// Each order, expanded or not, is followed by its lines one column in: their captions, the
// lines and their footer sum; an order without lines by the captions and a zero sum.
TEST_P(GridExportTest, AnExportWithTheLinesHoldsEveryOrdersLines) {
    grid_.masterView().groupBy(1, 0);
    const auto back = exportAndRead(true);
    // header, 3 groups, 5 orders, 5 lines captions, 7 lines, 5 lines footers, footer
    ASSERT_EQ(back.sheets[0].rows, 1 + 3 + 5 + 5 + 7 + 5 + 1);
    struct Shown {
        int row;
        int column;
        const char* value;
        bool bold = false;
    };
    // Cauã's order, after the header, Álvaro's group of 11 rows, Beatriz's of 10 and Cauã's
    // group row, has no lines: its captions and a footer of nothing.
    constexpr int kCaua = 1 + 11 + 10 + 1;
    // Rows 2 to 5 are order 1002: its number, then one column in its captions, its one line Café
    // and its bold sum 1.0. Rows 6 to 11 are order 1005 with three lines summing 5.25.
    for (const Shown& c :
         {Shown{1, 0, "Cliente : Álvaro (2)", true}, Shown{2, 0, "1002.0"},
          Shown{3, 1, "Produto", true}, Shown{3, 2, "Qtd", true}, Shown{4, 1, "Café"},
          Shown{4, 2, "1.0"}, Shown{5, 2, "1.0", true}, Shown{6, 0, "1005.0"}, Shown{8, 1, "Sal"},
          Shown{10, 1, "Milho"}, Shown{11, 2, "5.25", true},
          Shown{kCaua - 1, 0, "Cliente : Cauã (1)", true}, Shown{kCaua, 0, "1004.0"},
          Shown{kCaua + 1, 1, "Produto", true}, Shown{kCaua + 2, 2, "0.0", true}}) {
        SCOPED_TRACE("row " + std::to_string(c.row) + " column " + std::to_string(c.column));
        EXPECT_EQ(back.cell(0, c.row, c.column).value, c.value);
        EXPECT_EQ(back.cell(0, c.row, c.column).bold, c.bold);
    }
    // Lines start one column in, so column 0 of a caption row is empty; the quantity has a
    // three-decimal format of its own.
    EXPECT_EQ(back.cell(0, 3, 0).type, "empty");
    EXPECT_EQ(back.cell(0, 4, 2).format, "#,##0.000");
    // Exporting with lines leaves the on-screen expansion as it was.
    EXPECT_FALSE(grid_.isExpanded(grid_.recordRow(0)));
}

INSTANTIATE_TEST_SUITE_P(Formats, GridExportTest,
                         ::testing::Values(SheetFormat::Xls, SheetFormat::Xlsx),
                         [](const ::testing::TestParamInfo<SheetFormat>& info) {
                             // Test names end in xls or xlsx.
                             return info.param == SheetFormat::Xls ? "xls" : "xlsx";
                         });

}  // namespace
}  // namespace grid
