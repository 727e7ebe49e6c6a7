/*
 * Builds workbooks through `Workbook` and `Worksheet`, saves each one to an .xls file in a scratch
 * folder, and checks what the external xlrd reader reports back. The checks cover cell types and
 * values, number formats, bold and alignment, column widths, sheets split by row count, text that
 * spans records, and a file large enough to need more than the header's allocation table. The
 * fixture's `saveAndRead` does the save and the read and reports any reader complaint, so each
 * test only inspects values. Each test gets a fresh `ScratchFolder`, and every save goes to the
 * same `book.xls` in it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/core/date_time.h"
#include "platform/xls/format_code.h"
#include "platform/xls/workbook.h"
#include "tests/platform/core/scratch_folder.h"
#include "xls_reader.h"

namespace xls {
namespace {

using core::test::ScratchFolder;
using test::ReadBack;
using test::readWithXlrd;

class WorkbookReadBackTest : public testing::Test {
  protected:
    // With `rows`, the reader reports only the first rows and the last row of each sheet, which
    // keeps huge sheets cheap to check. A reader failure is an EXPECT rather than an ASSERT, so
    // the test's own checks still run and show what came back.
    ReadBack saveAndRead(const Workbook& book, std::optional<int> rows = {}) {
        book.save(file());
        ReadBack back = readWithXlrd(file(), rows);
        EXPECT_EQ(back.failure, "");
        return back;
    }
    std::filesystem::path file() const { return folder_.path() / "book.xls"; }

  private:
    ScratchFolder folder_;
};

// The shape of a grid export: a bold header of captions, typed rows, a footer of sums.
TEST_F(WorkbookReadBackTest, ExportShapedSheetKeepsTypesFormatsFontsAndWidths) {
    Workbook book;
    Worksheet& sheet = book.addWorksheet("Pedidos");
    const StyleId header = book.addStyle({.bold = true, .alignment = HorizontalAlignment::Center});
    const StyleId money = book.addStyle(
        {.numberFormat = numberFormatCode(",0.00"), .alignment = HorizontalAlignment::Right});
    const StyleId weight = book.addStyle({.numberFormat = numberFormatCode(",0.000")});
    const StyleId stamp = book.addStyle({.numberFormat = dateFormatCode("dd/mm/yyyy hh:nn")});
    const StyleId footer = book.addStyle({.bold = true, .numberFormat = numberFormatCode(",0.00")});

    const char* captions[] = {"Pedido",     "Cliente", "Emissão",  "Valor Total",
                              "Peso Total", "Ativo",   "Alterado", "Obs"};
    for (std::uint32_t c = 0; c < 8; ++c) {
        sheet.setText(0, c, captions[c], header);
    }
    sheet.setNumber(1, 0, 101);
    sheet.setText(1, 1, "Açougue São João");
    sheet.setDate(1, 2, core::DateTime::fromDate(2026, 12, 15));
    sheet.setNumber(1, 3, 1234.5, money);
    sheet.setNumber(1, 4, 10.125, weight);
    sheet.setBoolean(1, 5, true);
    sheet.setDate(1, 6, core::DateTime::fromCivil({2026, 12, 15, 14, 30, 0, 0}), stamp);
    sheet.setBlank(1, 7, money);
    sheet.setNumber(2, 0, 102);
    sheet.setText(2, 1, "Ελληνικά – 日本語");
    sheet.setDate(2, 2, core::DateTime::fromDate(1900, 1, 1));
    sheet.setDate(2, 6, core::DateTime::fromDate(1900, 3, 1));
    sheet.setNumber(2, 3, -0.01, money);
    sheet.setNumber(2, 4, 0, weight);
    sheet.setBoolean(2, 5, false);
    sheet.setText(2, 7, "Açougue São João");
    sheet.setText(3, 1, "Total", footer);
    sheet.setNumber(3, 3, 1234.49, footer);
    sheet.setColumnWidth(0, 8);
    sheet.setColumnWidth(1, 30.5);

    const ReadBack back = saveAndRead(book);
    ASSERT_EQ(back.sheets.size(), 1u);
    EXPECT_EQ(back.sheets[0].name, "Pedidos");
    // Rows 0 to 3 were written, and columns 0 to 7.
    EXPECT_EQ(back.sheets[0].rows, 4);
    EXPECT_EQ(back.sheets[0].columns, 8);
    for (int c = 0; c < 8; ++c) {
        const auto cell = back.cell(0, 0, c);
        EXPECT_EQ(cell.type, "text");
        EXPECT_EQ(cell.value, captions[c]);
        EXPECT_TRUE(cell.bold);
        EXPECT_EQ(cell.alignment, 2);
    }
    EXPECT_EQ(back.cell(0, 1, 0).type, "number");
    EXPECT_EQ(back.cell(0, 1, 0).value, "101.0");
    EXPECT_FALSE(back.cell(0, 1, 0).bold);
    EXPECT_EQ(back.cell(0, 1, 1).value, "Açougue São João");
    EXPECT_EQ(back.cell(0, 2, 7).value, "Açougue São João");
    EXPECT_EQ(back.cell(0, 2, 1).value, "Ελληνικά – 日本語");
    EXPECT_EQ(back.cell(0, 1, 2).type, "date");
    EXPECT_EQ(back.cell(0, 1, 2).value, "2026-12-15 00:00:00");
    EXPECT_EQ(back.cell(0, 1, 2).format, "dd/mm/yyyy");
    // Excel's serial for 1 January 1900 is 1, its 1 March 1900 is 61 (after its 29 February).
    EXPECT_EQ(back.cell(0, 2, 2).type, "date");
    EXPECT_EQ(back.cell(0, 2, 2).value, "serial 1.0");
    EXPECT_EQ(back.cell(0, 2, 6).value, "1900-03-01 00:00:00");
    EXPECT_EQ(back.cell(0, 1, 6).type, "date");
    EXPECT_EQ(back.cell(0, 1, 6).value, "2026-12-15 14:30:00");
    EXPECT_EQ(back.cell(0, 1, 6).format, "dd/mm/yyyy hh:mm");
    EXPECT_EQ(back.cell(0, 1, 3).type, "number");
    EXPECT_EQ(back.cell(0, 1, 3).value, "1234.5");
    EXPECT_EQ(back.cell(0, 1, 3).format, "#,##0.00");
    EXPECT_EQ(back.cell(0, 1, 3).alignment, 3);
    EXPECT_EQ(back.cell(0, 2, 3).value, "-0.01");
    EXPECT_EQ(back.cell(0, 1, 4).format, "#,##0.000");
    EXPECT_EQ(back.cell(0, 1, 4).value, "10.125");
    EXPECT_EQ(back.cell(0, 1, 5).type, "boolean");
    EXPECT_EQ(back.cell(0, 1, 5).value, "true");
    EXPECT_EQ(back.cell(0, 2, 5).value, "false");
    EXPECT_EQ(back.cell(0, 1, 7).type, "blank");
    EXPECT_EQ(back.cell(0, 1, 7).format, "#,##0.00");
    // Column 0 of the footer row was never set, but xlrd pads a row up to its last cell, so the
    // cell reads as "empty" rather than "absent".
    EXPECT_EQ(back.cell(0, 3, 0).type, "empty");
    EXPECT_EQ(back.cell(0, 3, 1).value, "Total");
    EXPECT_TRUE(back.cell(0, 3, 1).bold);
    EXPECT_EQ(back.cell(0, 3, 3).value, "1234.49");
    EXPECT_EQ(back.cell(0, 3, 3).format, "#,##0.00");
    EXPECT_TRUE(back.cell(0, 3, 3).bold);
    // Widths are in 1/256 of a character: 8 gives 8 * 256 = 2048, and 30.5 gives 30 * 256 + 128 =
    // 7808.
    EXPECT_EQ(back.sheets[0].widths, (std::map<int, int>{{0, 8 * 256}, {1, 30 * 256 + 128}}));
}

TEST_F(WorkbookReadBackTest, RowsBeyondASheetContinueOnFurtherSheetsUnderTheHeader) {
    constexpr std::uint32_t kRows = 2 * 65536 + 100;
    Workbook book;
    Worksheet& sheet = book.addWorksheet("Plan1");
    const StyleId bold = book.addStyle({.bold = true});
    sheet.setText(0, 0, "Linha", bold);
    sheet.setHeaderRowCount(1);
    for (std::uint32_t row = 1; row < kRows; ++row) {
        sheet.setNumber(row, 0, row);
    }
    book.addWorksheet("Resumo").setText(0, 0, "fim");

    const ReadBack back = saveAndRead(book, 2);
    ASSERT_EQ(back.sheets.size(), 4u);
    EXPECT_EQ(back.sheets[0].name, "Plan1");
    EXPECT_EQ(back.sheets[1].name, "Plan1 (2)");
    EXPECT_EQ(back.sheets[2].name, "Plan1 (3)");
    EXPECT_EQ(back.sheets[3].name, "Resumo");
    EXPECT_EQ(back.sheets[0].rows, 65536);
    EXPECT_EQ(back.sheets[1].rows, 65536);
    EXPECT_EQ(back.sheets[2].rows, 1 + (kRows - 65536 - 65535));
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(back.cell(s, 0, 0).value, "Linha") << "sheet " << s;
        EXPECT_TRUE(back.cell(s, 0, 0).bold) << "sheet " << s;
    }
    EXPECT_EQ(back.cell(0, 1, 0).value, "1.0");
    // The reader was asked for two leading rows plus the last, so row 65535 is the last row of the
    // first sheet.
    EXPECT_EQ(back.cell(0, 65535, 0).value, "65535.0");
    EXPECT_EQ(back.cell(1, 1, 0).value, "65536.0");
    EXPECT_EQ(back.cell(1, 65535, 0).value, "131070.0");
    EXPECT_EQ(back.cell(2, 1, 0).value, "131071.0");
    EXPECT_EQ(back.cell(2, back.sheets[2].rows - 1, 0).value, std::to_string(kRows - 1) + ".0");
    EXPECT_EQ(back.cell(3, 0, 0).value, "fim");
}

// Returns at least 1000 bytes of UTF-8 starting with the row number, so every row's text is
// distinct and can be checked exactly.
std::string longText(std::uint32_t row) {
    // Every tenth text needs UTF-16, so that wide strings, too, are split across records.
    const std::string unit = row % 10 == 0 ? "ação–日本語 " : "abcdefghij ";
    std::string text = "row " + std::to_string(row) + ": ";
    // `size()` counts bytes, so the wide texts hold fewer characters than the Latin ones.
    while (text.size() < 1000) {
        text += unit;
    }
    return text;
}

TEST_F(WorkbookReadBackTest, WorkbookBeyondSevenMegabytesChainsItsAllocationTable) {
    constexpr std::uint32_t kRows = 8000;
    Workbook book;
    Worksheet& sheet = book.addWorksheet("Textos");
    for (std::uint32_t row = 0; row < kRows; ++row) {
        sheet.setText(row, 0, longText(row));
        sheet.setNumber(row, 1, row * 0.5);
    }

    const ReadBack back = saveAndRead(book);
    // A compound file header lists at most 109 allocation-table sectors, each 512-byte sector
    // holding 128 entries for 512-byte sectors. Past 109 * 128 * 512 = 7,143,424 bytes, the table
    // needs further DIFAT sectors.
    ASSERT_GT(std::filesystem::file_size(file()), 109u * 128 * 512);
    std::ifstream in(file(), std::ios::binary);
    char header[76];
    in.read(header, sizeof header);
    // Offset 72 of the compound file header holds the low byte of the DIFAT sector count; the 76
    // bytes read cover it.
    EXPECT_GE(static_cast<std::uint8_t>(header[72]), 1) << "DIFAT sector count";

    ASSERT_EQ(back.sheets.size(), 1u);
    ASSERT_EQ(back.sheets[0].rows, static_cast<int>(kRows));
    for (std::uint32_t row = 0; row < kRows; ++row) {
        // ASSERT stops at the first wrong row instead of reporting thousands of them.
        ASSERT_EQ(back.cell(0, row, 0).value, longText(row)) << "row " << row;
        ASSERT_EQ(back.cell(0, row, 1).value, std::to_string(row / 2) + (row % 2 ? ".5" : ".0"));
    }
}

TEST_F(WorkbookReadBackTest, TextLongerThanARecordIsContinued) {
    Workbook book;
    Worksheet& sheet = book.addWorksheet("Longo");
    // 20000 one-byte characters, more than one record body can hold.
    const std::string latin(20000, 'x');
    std::string wide;
    // 9000 * 2 = 18000 characters; "日" forces UTF-16, so the text takes 36000 bytes and spans
    // several records.
    for (int i = 0; i < 9000; ++i) {
        wide += "ã日";
    }
    sheet.setText(0, 0, latin);
    sheet.setText(1, 0, wide);
    sheet.setText(2, 0, "");

    const ReadBack back = saveAndRead(book);
    EXPECT_EQ(back.cell(0, 0, 0).value, latin);
    EXPECT_EQ(back.cell(0, 1, 0).value, wide);
    EXPECT_EQ(back.cell(0, 2, 0).type, "text");
    EXPECT_EQ(back.cell(0, 2, 0).value, "");
}

TEST_F(WorkbookReadBackTest, EmptyWorksheetMakesAReadableWorkbook) {
    Workbook book;
    book.addWorksheet("Vazia");
    const ReadBack back = saveAndRead(book);
    ASSERT_EQ(back.sheets.size(), 1u);
    EXPECT_EQ(back.sheets[0].name, "Vazia");
    // A sheet with no cells reads as zero rows, yet the file must still open.
    EXPECT_EQ(back.sheets[0].rows, 0);
}

TEST_F(WorkbookReadBackTest, SavingReplacesAnExistingFile) {
    {
        std::ofstream old(file());
        old << "an older file";
    }
    Workbook book;
    book.addWorksheet("Plan1").setNumber(0, 0, 7);
    const ReadBack back = saveAndRead(book);
    EXPECT_EQ(back.cell(0, 0, 0).value, "7.0");
}

}  // namespace
}  // namespace xls
