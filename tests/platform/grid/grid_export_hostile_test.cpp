// Values an Excel 97-2003 cell cannot hold as the database gives them, each in an order row of
// its own: the export writes them as the grid shows them, tells what it cut, and keeps the rest
// of the row and of the file typed. Every file is read back by xlrd and by this project's reader,
// and its .xlsx twin by openpyxl, which must find the same cells.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_export.h"
#include "platform/ui/application.h"
#include "tests/platform/core/case_name.h"
#include "tests/platform/core/scratch_folder.h"
#include "tests/platform/db/temp_database.h"
#include "tests/platform/xls/biff_reader.h"
#include "tests/platform/xls/xls_reader.h"

namespace grid {
namespace {

// A cell as both readers must find it.
struct Expected {
    // Kind picks what expectCell checks: Text compares strings only, while Number and Date also
    // compare the stored number and the format in both readers.
    enum class Kind { Text, Number, Date } kind;
    std::string text;   // a text; for a date, xlrd's reading of it
    double number = 0;  // a number; for a date, Excel's serial
    // The number format both readers must report; text cells never check it.
    std::string format = {};
};

// Builders for Expected; a text leaves number and format at their defaults, which expectCell never
// reads for texts.
Expected text(std::string value) {
    return {Expected::Kind::Text, std::move(value)};
}
Expected number(double value, std::string format) {
    return {Expected::Kind::Number, "", value, std::move(format)};
}
Expected date(std::string xlrdText, double serial, std::string format) {
    return {Expected::Kind::Date, std::move(xlrdText), serial, std::move(format)};
}

// The Excel format the export gives Valor's display format ",0.00;(,0.00)", with negatives in
// parentheses.
const std::string kMoney = "#,##0.00;(#,##0.00)";
const std::string kShortDate = "dd/mm/yyyy";
const std::string kDateAndTime = "dd/mm/yyyy hh:mm:ss";

// The header, two orders and the footer sum of "Valor", as written when nothing is hostile.
std::vector<std::vector<Expected>> normalSheet() {
    // Row 0 is the header and rows 1 and 2 the orders; the footer row is checked apart. Serials
    // count days, so 14:30 on 2026-11-06 adds 14.5/24 to that day's 46332.
    return {
        {text("Número"), text("Cliente"), text("Valor"), text("Emissão"), text("Montagem"),
         text("Obs")},
        {number(1001, "General"), text("Beatriz"), number(100.5, kMoney),
         date("2026-01-05 00:00:00", 46027, kShortDate),
         date("2026-11-06 14:30:00", 46332 + 14.5 / 24, kDateAndTime), text("ok")},
        {number(1002, "General"), text("Álvaro"), number(2000, kMoney),
         date("2026-01-03 00:00:00", 46025, kShortDate),
         date("2026-01-03 00:00:00", 46025, kShortDate), text("nota")},
    };
}

// The SQL literal of each of the second order's columns; SetUp replaces the hostile field's
// literal with the case's SQL.
const std::map<std::string, std::string> kSecondOrder = {
    {"numero", "1002"},
    {"cliente", "'Álvaro'"},
    {"valor", "2000"},
    {"emissao", "'2026-01-03 00:00:00'"},
    {"montagem", "'2026-01-03 00:00:00'"},
    {"obs", "'nota'"},
};
// The table's and the grid's column order; a field's place here is the column it spoils in the
// sheet.
const char* const kColumns[] = {"numero", "cliente", "valor", "emissao", "montagem", "obs"};

struct HostileRow {
    const char* name;
    const char* field;  // the field of the second order it spoils
    std::string sql;    // its value, as SQLite reads it
    Expected cell;
    std::optional<std::size_t> cutFrom = {};  // the text's length, when the export cuts it
    std::optional<Expected> footer = {};      // when the sum itself is hostile
};

// Makes count copies of c in SQL without a long literal: zeroblob(count/2) gives count/2 zero
// bytes, hex doubles them into '0' characters, and replace turns each into c. An odd count loses
// one, which is why 32,767 is written as 32,766 plus || 'x'.
std::string repeated(char c, int count) {
    return "replace(hex(zeroblob(" + std::to_string(count / 2) + ")), '0', '" + c + "')";
}

// Plain repetition in C++, for expected texts such as 20,000 "ã".
std::string times(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += text;
    }
    return out;
}

class HostileRowTest : public testing::TestWithParam<HostileRow> {
  protected:
    // Runs once before the suite, so the application exists before any fixture's Grid is built.
    static void SetUpTestSuite() { ui::Application::instance(); }

    // Joins the second order's VALUES list, taking the hostile SQL for its field and
    // kSecondOrder's literal for every other column. For field "obs" this gives 1002, 'Álvaro',
    // 2000, the two dates, and then the hostile expression.
    void SetUp() override {
        std::string second;
        for (const char* column : kColumns) {
            second += std::string(second.empty() ? "" : ", ") +
                      (column == std::string(GetParam().field) ? GetParam().sql
                                                               : kSecondOrder.at(column));
        }
        // The first order is always normal, so a spoiled second row must leave it and the header
        // intact.
        temp_.addSchema("APP", R"sql(
            CREATE TABLE pedido (numero INTEGER, cliente VARCHAR2(60), valor NUMBER,
                                 emissao DATE, montagem DATE, obs VARCHAR2(4000));
            INSERT INTO pedido VALUES (1001, 'Beatriz', 100.5, '2026-01-05 00:00:00',
                                       '2026-11-06 14:30:00', 'ok');
            INSERT INTO pedido VALUES ()sql" +
                                   second + ");");
        // The database gets the folder's parameters before anything opens; the query is opened
        // last, once columns, layout and data source are in place.
        database_.setParams(temp_.params());
        orders_.setSql("select * from APP.pedido order by numero");
        TableView& m = grid_.masterView();
        m.keyFieldName = "NUMERO";
        m.showFooter = true;
        m.addColumn({.name = "numero", .caption = "Número", .fieldName = "NUMERO"});
        m.addColumn({.name = "cliente", .caption = "Cliente", .fieldName = "CLIENTE"});
        // Valor is the only Number column with a display format; the others are typed from the
        // database's values.
        m.addColumn({.name = "valor",
                     .caption = "Valor",
                     .fieldName = "VALOR",
                     .kind = ColumnKind::Number,
                     .displayFormat = ",0.00;(,0.00)"});
        m.addColumn({.name = "emissao", .caption = "Emissão", .fieldName = "EMISSAO"});
        m.addColumn({.name = "montagem", .caption = "Montagem", .fieldName = "MONTAGEM"});
        m.addColumn({.name = "obs", .caption = "Obs", .fieldName = "OBS"});
        // The footer sums Valor; with nothing hostile, 100.5 + 2000 = 2100.5.
        m.footerItems = {{SummaryKind::Sum, "valor", ",0.00"}};
        grid_.refreshLayout();
        grid_.setDataSource(m, &orders_);
        orders_.open();
    }

    // Declared first, so the database folder outlives the database, query and grid, which are
    // destroyed before it.
    db::testing::TempDatabase temp_;
    db::Database database_{"HostileDb"};
    db::Query orders_{"HostileDb"};
    Grid grid_;
    // Holds the exported files, apart from the database folder.
    core::test::ScratchFolder folder_;
};

// Checks one cell in both readings of the .xls. Texts must be texts in both. Numbers and dates
// must carry the expected format in both, and the BIFF reader, which sees a date as its serial,
// must hold the expected number within 1e-9.
void expectCell(const xls::test::ReadBack& xlrd, const xls::test::BiffBook& biff, int row,
                int column, const Expected& e) {
    SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(column));
    const xls::test::ReadCell byXlrd = xlrd.cell(0, row, column);
    const xls::test::BiffCell byBiff = biff.cell(0, row, column);
    switch (e.kind) {
        case Expected::Kind::Text:
            EXPECT_EQ(byXlrd.type, "text");
            EXPECT_EQ(byXlrd.value, e.text);
            EXPECT_EQ(byBiff.type, "text");
            EXPECT_EQ(byBiff.text, e.text);
            return;
        case Expected::Kind::Number:
            ASSERT_EQ(byXlrd.type, "number") << byXlrd.value;
            // xlrd gives the value as text; it is compared exactly after stod.
            EXPECT_EQ(std::stod(byXlrd.value), e.number);
            break;
        case Expected::Kind::Date:
            EXPECT_EQ(byXlrd.type, "date");
            EXPECT_EQ(byXlrd.value, e.text);
            break;
    }
    EXPECT_EQ(byXlrd.format, e.format);
    ASSERT_EQ(byBiff.type, "number") << byBiff.text;
    EXPECT_NEAR(byBiff.number, e.number, 1e-9);
    EXPECT_EQ(byBiff.format, e.format);
}

TEST_P(HostileRowTest, IsWrittenAsTheGridShowsItAndSpoilsNothingElse) {
    const HostileRow& hostile = GetParam();
    const auto file = folder_.path() / "pedidos.xls";
    // The .xls is written first; its report is later compared with the .xlsx export's.
    const XlsExportReport report = exportGrid(grid_, file);

    const xls::test::ReadBack xlrd = xls::test::readWithXlrd(file);
    ASSERT_EQ(xlrd.failure, "");
    const xls::test::BiffBook biff = xls::test::readBiff(file);
    EXPECT_EQ(biff.faults, std::vector<std::string>{});
    ASSERT_EQ(xlrd.sheets.size(), 1u);
    // The header, the two orders and the footer.
    ASSERT_EQ(xlrd.sheets[0].rows, 4);

    std::vector<std::vector<Expected>> expected = normalSheet();
    // The hostile field's place in kColumns is the spoiled column in sheet row 2, the second
    // order.
    const int spoiled = static_cast<int>(
        std::find(std::begin(kColumns), std::end(kColumns), std::string(hostile.field)) -
        std::begin(kColumns));
    expected[2][static_cast<std::size_t>(spoiled)] = hostile.cell;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 6; ++column) {
            expectCell(xlrd, biff, row, column,
                       expected[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
        }
    }
    // The footer sits under Valor in row 3. Unless the case makes the sum hostile, it is 2100.5 in
    // the footer's own format, which has no parenthesised negative part.
    expectCell(xlrd, biff, 3, 2, hostile.footer.value_or(number(2100.5, "#,##0.00")));
    EXPECT_TRUE(xlrd.cell(0, 3, 2).bold);

    // Only cases that cut a text report one, naming the Obs caption and the text's full length,
    // such as 40,000; every other case must report nothing.
    if (hostile.cutFrom) {
        ASSERT_EQ(report.cutTexts.size(), 1u);
        EXPECT_EQ(report.cutTexts[0].row, 3u);
        EXPECT_EQ(report.cutTexts[0].column, "Obs");
        EXPECT_EQ(report.cutTexts[0].characters, *hostile.cutFrom);
    } else {
        EXPECT_TRUE(report.cutTexts.empty());
    }

    const auto xlsxFile = folder_.path() / "pedidos.xlsx";
    // The same grid written as .xlsx must cut as many texts and, read by openpyxl, hold the same
    // cells that xlrd found.
    const XlsExportReport xlsxReport = exportGrid(grid_, xlsxFile, {.format = SheetFormat::Xlsx});
    EXPECT_EQ(xlsxReport.cutTexts.size(), report.cutTexts.size());
    const xls::test::ReadBack openpyxl = xls::test::readWithOpenpyxl(xlsxFile);
    ASSERT_EQ(openpyxl.failure, "");
    EXPECT_EQ(openpyxl.filledCells(), xlrd.filledCells());
}

// Dates before 1900-01-01 are written as text in the grid's dd/mm/yyyy form. 1900-01-01 is serial
// 1, which xlrd reads back as "serial 1.0", and 9999-12-31 is serial 2958465. A time adds
// seconds/86400, so 08:15 is 46332 + 29700/86400 = 46332.34375. Texts are cut to 32,767
// characters, but the surrogate case stops at 32,766 so the pair is not split, and its full length
// is counted as 32,769. Infinities become text in the cell and in the footer. Invalid UTF-8 reads
// back with a replacement character, while control characters and a written-out escape run are
// kept as they are.
INSTANTIATE_TEST_SUITE_P(
    Values, HostileRowTest,
    testing::Values(
        HostileRow{"year 26 typed for 2026", "emissao", "'0026-03-15 00:00:00'",
                   text("15/03/0026")},
        HostileRow{"last day of 1899", "emissao", "'1899-12-31 00:00:00'", text("31/12/1899")},
        HostileRow{"year 1", "emissao", "'0001-01-01 00:00:00'", text("01/01/0001")},
        HostileRow{"first day of 1900", "emissao", "'1900-01-01 00:00:00'",
                   date("serial 1.0", 1, kShortDate)},
        HostileRow{"last day of 9999", "emissao", "'9999-12-31 00:00:00'",
                   date("9999-12-31 00:00:00", 2958465, kShortDate)},
        HostileRow{"last second of 9999", "montagem", "'9999-12-31 23:59:59'",
                   date("9999-12-31 23:59:59", 2958465 + 86399.0 / 86400, kDateAndTime)},
        HostileRow{"a time of day", "montagem", "'2026-11-06 08:15:00'",
                   date("2026-11-06 08:15:00", 46332.34375, kDateAndTime)},
        HostileRow{"a time of day on the day before 1900", "montagem", "'1899-12-30 08:15:00'",
                   text("30/12/1899 08:15:00")},
        HostileRow{"40,000 characters", "obs", repeated('x', 40000), text(std::string(32767, 'x')),
                   40000},
        HostileRow{"32,767 characters, as many as a cell holds", "obs",
                   repeated('x', 32766) + " || 'x'", text(std::string(32767, 'x'))},
        HostileRow{"20,000 accented characters in 40,000 bytes", "obs",
                   "replace(hex(zeroblob(10000)), '0', 'ã')", text(times("ã", 20000))},
        HostileRow{"a surrogate pair across the limit", "obs",
                   repeated('x', 32766) + " || '😀' || 'y'", text(std::string(32766, 'x')), 32769},
        HostileRow{"infinity", "valor", "9e999", text("INF"), std::nullopt, text("INF")},
        HostileRow{"minus infinity", "valor", "-9e999", text("-INF"), std::nullopt, text("-INF")},
        HostileRow{"broken UTF-8", "cliente", "CAST(X'41C328' AS TEXT)", text("A\uFFFD(")},
        HostileRow{"control characters", "cliente", "CAST(X'41011F42' AS TEXT)",
                   text("A\x01\x1f"
                        "B")},
        HostileRow{"an escape run written out", "cliente", "'_x0041_ e _x005F_'",
                   text("_x0041_ e _x005F_")}),
    [](const testing::TestParamInfo<HostileRow>& info) {
        // Each case's name becomes its gtest name through caseName.
        return core::test::caseName(info.param.name);
    });

}  // namespace
}  // namespace grid
