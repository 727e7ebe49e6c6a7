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

class GridExportTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ui::Application::instance(); }
    void SetUp() override { testing::configureOrderGrid(grid_, f_); }

    xls::test::ReadBack exportAndRead() {
        const auto file = folder_.path() / "pedidos.xls";
        exportToXls(grid_, file);
        auto back = xls::test::readWithXlrd(file);
        EXPECT_EQ(back.failure, "");
        return back;
    }

    testing::OrderFixture f_;
    Grid grid_;
    core::test::ScratchFolder folder_;
};

TEST_F(GridExportTest, CollapsedViewGivesHeaderTypedRowsAndFooter) {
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
    EXPECT_EQ(back.cell(0, 3, 2).value, "-50.25");
    EXPECT_EQ(back.cell(0, 3, 2).format, "#,##0.00;(#,##0.00)");
    EXPECT_EQ(back.cell(0, 1, 3).type, "date");
    EXPECT_EQ(back.cell(0, 1, 3).format, "dd/mm/yyyy");
    EXPECT_EQ(back.cell(0, 1, 4).value, "Sim");
    EXPECT_EQ(back.cell(0, 6, 2).type, "number");
    EXPECT_NEAR(std::stod(back.cell(0, 6, 2).value), 1236618.141, 1e-6);
    EXPECT_EQ(back.cell(0, 6, 2).format, "#,##0.00");
    EXPECT_EQ(back.cell(0, 6, 0).type, "empty");
}

TEST_F(GridExportTest, GroupedAndCollapsedGivesOnlyTheGroupRows) {
    grid_.masterView().groupBy(1, 0);
    const auto back = exportAndRead();
    ASSERT_EQ(back.sheets[0].rows, 5);
    EXPECT_EQ(back.cell(0, 1, 0).value, "Cliente : Álvaro (2)");
    EXPECT_EQ(back.cell(0, 3, 0).value, "Cliente : Cauã (1)");
    EXPECT_EQ(back.cell(0, 4, 2).type, "number");
}

TEST_F(GridExportTest, AnExpandedOrderIsFollowedByItsLines) {
    grid_.expand(grid_.recordRow(0), false);
    const auto back = exportAndRead();
    EXPECT_EQ(back.sheets[0].rows, 7 + 4);
    EXPECT_EQ(back.cell(0, 2, 1).value, "Produto");
    EXPECT_EQ(back.cell(0, 3, 1).value, "Arroz");
    EXPECT_EQ(back.cell(0, 4, 2).value, "3.5");
    EXPECT_EQ(back.cell(0, 5, 2).value, "5.5");
    EXPECT_EQ(back.cell(0, 6, 0).value, "1002.0");
}

TEST_F(GridExportTest, TheFooterSumIsTheDecimalTotalOfTheCells) {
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

TEST_F(GridExportTest, AnUnwritablePathFailsAndLeavesNothing) {
    const auto file = folder_.path() / "missing" / "pedidos.xls";
    EXPECT_THROW(exportToXls(grid_, file), xls::Error);
    EXPECT_TRUE(folder_.fileNames().empty());
}

}  // namespace
}  // namespace grid
