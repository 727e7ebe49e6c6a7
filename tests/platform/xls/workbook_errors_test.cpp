/*
 * Checks that bad input is refused with an Error whose Portuguese message names the problem.
 * BadInputTest applies one bad call to a workbook holding two cells, saves it and reads it back
 * with xlrd to show that both cells survived. UnsavableWorkbookTest builds workbooks that fail
 * only at save and checks that no file appears. UnwritablePathTest points both the .xls and the
 * .xlsx saver at paths that cannot be written, then checks the message and that the folder's
 * contents are unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "platform/core/date_time.h"
#include "platform/xls/error.h"
#include "platform/xls/workbook.h"
#include "platform/xls/xlsx_file.h"
#include "tests/platform/core/case_name.h"
#include "tests/platform/core/scratch_folder.h"
#include "xls_reader.h"

namespace xls {
namespace {

using core::test::ScratchFolder;
using test::readWithXlrd;

// what names the case and becomes its test name; message is a fragment that the error text must
// contain.
struct BadInput {
    const char* what;
    std::function<void(Workbook&, Worksheet&)> action;
    const char* message;
};

class BadInputTest : public testing::TestWithParam<BadInput> {};

// Each refusal names the problem and leaves what the workbook already held intact.
TEST_P(BadInputTest, IsRefusedWithAClearErrorAndLosesNothing) {
    // The sheet holds a text cell and a number cell, so the read-back can tell whether the refused
    // call lost or changed either of them.
    Workbook book;
    Worksheet& sheet = book.addWorksheet("Plan1");
    sheet.setText(0, 0, "kept");
    sheet.setNumber(0, 1, 1.5);

    try {
        GetParam().action(book, sheet);
        // Reached only if action did not throw; an exception of any type other than Error escapes
        // the catch and also fails the test.
        FAIL() << "no error for " << GetParam().what;
    } catch (const Error& e) {
        // This is a substring match, so the full message may carry the offending value or other
        // context around the fragment.
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }

    ScratchFolder folder;
    book.save(folder.path() / "book.xls");
    // xlrd reads the saved file with its own code. back.failure must be empty for the read-back
    // checks below to run.
    const auto back = readWithXlrd(folder.path() / "book.xls");
    ASSERT_EQ(back.failure, "");
    ASSERT_EQ(back.sheets.size(), 1u);
    // The sheet must have exactly one row and two columns: the refused call may not have added a
    // cell or widened the sheet, and for the sheet-name cases the sheet count must still be one.
    EXPECT_EQ(back.sheets[0].rows, 1);
    EXPECT_EQ(back.sheets[0].columns, 2);
    EXPECT_EQ(back.cell(0, 0, 0).value, "kept");
    // xlrd gives the number back as the text 1.5.
    EXPECT_EQ(back.cell(0, 0, 1).value, "1.5");
}

// Sheet names must have 1 to 31 characters, so "" and 32 a's fail on length, and names compare
// without regard to case, so PLAN1 clashes with Plan1. Column 256 is one past the last of 256
// columns, and Worksheet::kMaxRows is the first row index out of range.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputTest,
    testing::Values(
        BadInput{"empty sheet name", [](Workbook& b, Worksheet&) { b.addWorksheet(""); },
                 "deve ter de 1 a 31 caracteres"},
        BadInput{"sheet name of 32 characters",
                 [](Workbook& b, Worksheet&) { b.addWorksheet(std::string(32, 'a')); },
                 "deve ter de 1 a 31 caracteres"},
        BadInput{"slash in sheet name", [](Workbook& b, Worksheet&) { b.addWorksheet("a/b"); },
                 "contém um destes caracteres"},
        BadInput{"bracket in sheet name", [](Workbook& b, Worksheet&) { b.addWorksheet("[x"); },
                 "contém um destes caracteres"},
        BadInput{"apostrophe around sheet name",
                 [](Workbook& b, Worksheet&) { b.addWorksheet("'x"); }, "apóstrofo"},
        BadInput{"sheet name differing in case only",
                 [](Workbook& b, Worksheet&) { b.addWorksheet("PLAN1"); }, "já tem uma planilha"},
        BadInput{"number beyond the last column",
                 [](Workbook&, Worksheet& s) { s.setNumber(0, 256, 1); }, "256 colunas"},
        BadInput{"text beyond the last column",
                 [](Workbook&, Worksheet& s) { s.setText(0, 256, "x"); }, "256 colunas"},
        BadInput{"width beyond the last column",
                 [](Workbook&, Worksheet& s) { s.setColumnWidth(300, 10); }, "256 colunas"},
        BadInput{"row beyond what a worksheet holds",
                 [](Workbook&, Worksheet& s) { s.setBoolean(Worksheet::kMaxRows, 0, true); },
                 "linhas que uma planilha comporta"},
        BadInput{"not a number", [](Workbook&, Worksheet& s) { s.setNumber(0, 0, std::nan("")); },
                 "número finito"},
        BadInput{"infinity",
                 [](Workbook&, Worksheet& s) {
                     // Infinity falls under the same finite-number rule as NaN.
                     s.setNumber(0, 0, std::numeric_limits<double>::infinity());
                 },
                 "número finito"},
        BadInput{"broken UTF-8", [](Workbook&, Worksheet& s) { s.setText(0, 0, "a\xC3\x28"); },
                 "não é UTF-8 válido"},
        BadInput{"overlong UTF-8", [](Workbook&, Worksheet& s) { s.setText(0, 0, "\xC0\xAF"); },
                 "não é UTF-8 válido"},
        BadInput{"text longer than a cell",
                 [](Workbook&, Worksheet& s) { s.setText(0, 0, std::string(32768, 'x')); },
                 "mais longo do que uma célula comporta"},
        BadInput{"date before 1900",
                 [](Workbook&, Worksheet& s) {
                     // 1899-12-31 lies before 1900. The next case shows that a time alone is
                     // refused too: DateTime(0.34375) is 0.34375 × 24 = 8.25 hours into the day,
                     // which the message renders as 1899-12-30 08:15:00.
                     s.setDate(0, 0, core::DateTime::fromDate(1899, 12, 31));
                 },
                 "fora das datas que o Excel guarda"},
        BadInput{"time of day on the day before 1900",
                 [](Workbook&, Worksheet& s) { s.setDate(0, 0, core::DateTime(0.34375)); },
                 "1899-12-30 08:15:00 está fora das datas que o Excel guarda"},
        BadInput{
            "date after 9999",
            [](Workbook&, Worksheet& s) { s.setDate(0, 0, core::DateTime::fromDate(10000, 1, 1)); },
            "fora das datas que o Excel guarda"},
        BadInput{"negative column width", [](Workbook&, Worksheet& s) { s.setColumnWidth(0, -1); },
                 "fora de 0 a 255"}),
    [](const testing::TestParamInfo<BadInput>& info) {
        // The description becomes the test name, so each case's what must give a name distinct
        // from the others.
        return core::test::caseName(info.param.what);
    });

// build sets up a workbook that only save refuses; message is a fragment of the error text.
struct UnsavableWorkbook {
    const char* what;
    std::function<void(Workbook&)> build;
    const char* message;
};

class UnsavableWorkbookTest : public testing::TestWithParam<UnsavableWorkbook> {};

TEST_P(UnsavableWorkbookTest, IsRefusedOnSaveWithoutWritingAFile) {
    Workbook book;
    GetParam().build(book);
    ScratchFolder folder;
    try {
        book.save(folder.path() / "book.xls");
        FAIL() << "no error for " << GetParam().what;
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
    // The refusal comes before anything reaches the disk, so the scratch folder must stay empty,
    // with no temporary or partial file.
    EXPECT_TRUE(folder.fileNames().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnsavableWorkbookTest,
    testing::Values(UnsavableWorkbook{"no worksheet", [](Workbook&) {}, "pelo menos uma planilha"},
                    UnsavableWorkbook{"continuation sheet named like another sheet",
                                      [](Workbook& b) {
                                          // The worksheet accepts row 65536, but the row lies past
                                          // what one .xls sheet holds, so saving needs a
                                          // continuation sheet. That sheet's name would clash,
                                          // ignoring case, with the sheet named plan1 (2).
                                          b.addWorksheet("Plan1").setNumber(65536, 0, 1);
                                          b.addWorksheet("plan1 (2)");
                                      },
                                      "teriam o nome"}));

// prepare sets up the scratch folder and returns the path to save to; reason is a fragment of the
// error text that says why the write failed.
struct UnwritablePath {
    const char* what;
    std::function<std::filesystem::path(const std::filesystem::path&)> prepare;
    const char* reason;  // in the user's language, whatever the process locale
};

class UnwritablePathTest : public testing::TestWithParam<UnwritablePath> {};

// Either format: the .xls and the .xlsx go through the same temporary file.
TEST_P(UnwritablePathTest, RaisesAnErrorNamingThePathAndLeavesNoFileBehind) {
    Workbook book;
    book.addWorksheet("Plan1").setText(0, 0, "x");
    // Both savers get the same target, named book.xls even for the .xlsx saver, so the refusal
    // comes from the path alone.
    const std::function<void(const std::filesystem::path&)> savers[] = {
        [&](const std::filesystem::path& p) { book.save(p); },
        [&](const std::filesystem::path& p) { saveAsXlsx(book, p); }};
    for (const auto& save : savers) {
        // Each saver gets a fresh folder, so nothing one saver leaves behind affects the other.
        ScratchFolder folder;
        const std::filesystem::path target = GetParam().prepare(folder.path());
        // The listing is taken after prepare, so the files prepare made count as present before
        // the save; the comparison after the save then catches any temporary file the failed save
        // left.
        const auto before = folder.fileNames();
        try {
            save(target);
            // ADD_FAILURE, unlike FAIL, does not return, so the loop still runs the other saver.
            ADD_FAILURE() << "no error for " << GetParam().what;
        } catch (const Error& e) {
            const std::string message = e.what();
            // The match must be at position 0: the message has to begin with this prefix, which
            // quotes the target path.
            EXPECT_EQ(message.find("não foi possível gravar \"" + target.string() + "\": "), 0u)
                << message;
            EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
        }
        EXPECT_EQ(folder.fileNames(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UnwritablePathTest,
                         testing::Values(UnwritablePath{"missing folder",
                                                        [](const std::filesystem::path& dir) {
                                                            // The folder named no is never created.
                                                            return dir / "no" / "book.xls";
                                                        },
                                                        "a pasta não existe"},
                                         UnwritablePath{"folder that is a file",
                                                        [](const std::filesystem::path& dir) {
                                                            // A plain file stands where the path needs a folder.
                                                            std::ofstream(dir / "plain.txt")
                                                                << "text";
                                                            return dir / "plain.txt" / "book.xls";
                                                        },
                                                        "parte do caminho não é uma pasta"},
                                         UnwritablePath{"name taken by a folder",
                                                        [](const std::filesystem::path& dir) {
                                                            // A folder, with a subfolder inside it, takes the
                                                            // target's own name.
                                                            std::filesystem::create_directories(
                                                                dir / "book.xls" / "inside");
                                                            return dir / "book.xls";
                                                        },
                                                        "o caminho é uma pasta"}),
                         [](const testing::TestParamInfo<UnwritablePath>& info) {
                             return core::test::caseName(info.param.what);
                         });

}  // namespace
}  // namespace xls
