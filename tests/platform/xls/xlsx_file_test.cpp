// The .xlsx file against the .xls file of the same workbook, both read by independent readers
// (openpyxl and xlrd).
#include "platform/xls/xlsx_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/xls/error.h"
#include "platform/xls/format_code.h"
#include "tests/platform/core/scratch_folder.h"
#include "xls_reader.h"

namespace xls {
namespace {

using core::test::ScratchFolder;
using test::ReadBack;

// With `booleans`, the column "Ativo" holds booleans; else it is left empty.
void fillExportShapedSheet(Workbook& book, bool booleans = true) {
    Worksheet& sheet = book.addWorksheet("Pedidos");
    const StyleId header = book.addStyle({.bold = true, .alignment = HorizontalAlignment::Center});
    const StyleId money = book.addStyle(
        {.numberFormat = numberFormatCode(",0.00"), .alignment = HorizontalAlignment::Right});
    const StyleId stamp = book.addStyle({.numberFormat = dateFormatCode("dd/mm/yyyy hh:nn")});
    const StyleId footer = book.addStyle({.bold = true, .numberFormat = numberFormatCode(",0.00")});
    const StyleId left = book.addStyle({.alignment = HorizontalAlignment::Left});
    const char* captions[] = {"Pedido", "Cliente", "Emissão", "Valor Total", "Ativo", "Alterado"};
    for (std::uint32_t c = 0; c < 6; ++c) {
        sheet.setText(0, c, captions[c], header);
    }
    sheet.setNumber(1, 0, 101);
    sheet.setText(1, 1, "Açougue São João <&> \"aspas\"", left);
    sheet.setDate(1, 2, core::DateTime::fromDate(2026, 12, 15));
    sheet.setNumber(1, 3, 1234.5, money);
    if (booleans) {
        sheet.setBoolean(1, 4, true);
        sheet.setBoolean(2, 4, false);
    }
    sheet.setDate(1, 5, core::DateTime::fromCivil({2026, 12, 15, 14, 30, 0, 0}), stamp);
    sheet.setNumber(2, 0, 102);
    sheet.setText(2, 1, "Ελληνικά – 日本語 😀\tcom tab\ne quebra");
    sheet.setDate(2, 2, core::DateTime::fromDate(1900, 3, 1));
    sheet.setNumber(2, 3, -0.01, money);
    sheet.setBlank(2, 5, money);
    sheet.setText(4, 1, "Total", footer);
    sheet.setNumber(4, 3, 1234.49, footer);
    sheet.setColumnWidth(0, 8);
    sheet.setColumnWidth(1, 30.5);
    sheet.setHeaderRowCount(1);
}

class XlsxFileTest : public testing::Test {
  protected:
    std::filesystem::path path(const char* name) const { return folder_.path() / name; }
    ScratchFolder folder_;
};

TEST_F(XlsxFileTest, HoldsTheSameCellsStylesAndWidthsAsTheXls) {
    Workbook book;
    fillExportShapedSheet(book);
    book.save(path("book.xls"));
    saveAsXlsx(book, path("book.xlsx"));
    const ReadBack xls = test::readWithXlrd(path("book.xls"));
    const ReadBack xlsx = test::readWithOpenpyxl(path("book.xlsx"));
    ASSERT_EQ(xls.failure, "");
    ASSERT_EQ(xlsx.failure, "");

    EXPECT_EQ(xlsx.filledCells(), xls.filledCells());
    ASSERT_EQ(xlsx.sheets.size(), 1u);
    EXPECT_EQ(xlsx.sheets[0].name, "Pedidos");
    EXPECT_EQ(xlsx.sheets[0].rows, xls.sheets[0].rows);
    EXPECT_EQ(xlsx.sheets[0].columns, xls.sheets[0].columns);
    // The .xlsx stores a width with the cell's padding, which the .xls leaves to the reader:
    // less than a character more.
    ASSERT_EQ(xlsx.sheets[0].widths.size(), xls.sheets[0].widths.size());
    for (const auto& [column, width] : xls.sheets[0].widths) {
        EXPECT_GE(xlsx.sheets[0].widths.at(column), width) << column;
        EXPECT_LT(xlsx.sheets[0].widths.at(column), width + 256) << column;
    }
    // What the comparison rests on, read in the .xlsx itself.
    EXPECT_EQ(xlsx.cell(0, 1, 2).type, "date");
    EXPECT_EQ(xlsx.cell(0, 1, 5).value, "2026-12-15 14:30:00");
    EXPECT_EQ(xlsx.cell(0, 1, 3).format, "#,##0.00");
    EXPECT_TRUE(xlsx.cell(0, 0, 0).bold);
    EXPECT_EQ(xlsx.cell(0, 2, 1).value, "Ελληνικά – 日本語 😀\\tcom tab\\ne quebra");
}

// LibreOffice, a third reader, shows both files' cells alike, as their formats make them look.
// Booleans aside: it shows an .xls boolean as 1 or 0, an .xlsx one as TRUE or FALSE (the export
// writes no booleans: a check box column is written as the text it shows).
TEST_F(XlsxFileTest, LibreOfficeShowsTheSameSheetInBoth) {
    Workbook book;
    fillExportShapedSheet(book, false);
    book.save(path("book.xls"));
    saveAsXlsx(book, path("book.xlsx"));
    const std::string xls = test::sheetAsLibreOfficeShowsIt(path("book.xls"), path("xls"));
    const std::string xlsx = test::sheetAsLibreOfficeShowsIt(path("book.xlsx"), path("xlsx"));
    ASSERT_FALSE(xls.starts_with("failure: ")) << xls;
    ASSERT_FALSE(xlsx.starts_with("failure: ")) << xlsx;
    EXPECT_EQ(xlsx, xls);
    EXPECT_NE(xlsx.find("\"Açougue São João <&> \"\"aspas\"\"\""), std::string::npos) << xlsx;
}

// Rows an .xls must continue on further sheets fit one .xlsx sheet.
TEST_F(XlsxFileTest, HoldsMoreRowsOnOneSheetThanAnXlsSheetDoes) {
    constexpr std::uint32_t kRows = 70000;
    Workbook book;
    Worksheet& sheet = book.addWorksheet("Plan1");
    sheet.setText(0, 0, "Pedido", book.addStyle({.bold = true}));
    sheet.setHeaderRowCount(1);
    for (std::uint32_t row = 1; row < kRows; ++row) {
        sheet.setNumber(row, 0, row);
    }
    saveAsXlsx(book, path("big.xlsx"));
    const ReadBack back = test::readWithOpenpyxl(path("big.xlsx"), 2);
    ASSERT_EQ(back.failure, "");
    ASSERT_EQ(back.sheets.size(), 1u);
    EXPECT_EQ(back.sheets[0].rows, static_cast<int>(kRows));
    EXPECT_EQ(back.cell(0, 1, 0).value, "1.0");
    EXPECT_EQ(back.cell(0, kRows - 1, 0).value, std::to_string(kRows - 1) + ".0");
}

// A disk that fills up during the write, made by a file size limit on this process.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    sighandler_t previous_;
};

TEST_F(XlsxFileTest, AFullDiskIsAnErrorAndLeavesTheFormerFileAlone) {
    Workbook book;
    Worksheet& sheet = book.addWorksheet("Plan1");
    for (std::uint32_t row = 0; row < 20000; ++row) {
        sheet.setText(row, 0, "texto da linha " + std::to_string(row));
    }
    for (const char* name : {"full.xls", "full.xlsx"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path file = path(name);
        std::ofstream(file) << "anterior";
        try {
            const FileSizeLimit limit(16 * 1024);
            std::string(name).ends_with(".xlsx") ? saveAsXlsx(book, file) : book.save(file);
            FAIL() << "no error";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("não foi possível gravar"), std::string::npos)
                << e.what();
        }
        std::ifstream in(file);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "anterior");
    }
    EXPECT_EQ(folder_.fileNames(), (std::vector<std::string>{"full.xls", "full.xlsx"}));
}

}  // namespace
}  // namespace xls
