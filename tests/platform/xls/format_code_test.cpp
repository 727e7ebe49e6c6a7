/*
 * Table tests for numberFormatCode and dateFormatCode, which turn a display format into an Excel
 * number format code. One more test checks that an empty date format falls back to the
 * process-wide short date setting.
 */
#include "platform/xls/format_code.h"

#include <gtest/gtest.h>

#include "platform/core/format_settings.h"

namespace xls {
namespace {

// display is the input format; excel is the exact code the translation must produce.
struct FormatCase {
    const char* display;
    const char* excel;
};

class NumberFormatCodeTest : public testing::TestWithParam<FormatCase> {};

TEST_P(NumberFormatCodeTest, TranslatesTheDisplayFormat) {
    EXPECT_EQ(numberFormatCode(GetParam().display), GetParam().excel);
}

// The cases show the rules. Empty gives General, and a leading comma asks for digit grouping
// (",0.00" becomes "#,##0.00"). Single-quoted text becomes double-quoted. Bare literal text is
// quoted, while the colon after it stays outside the quotes.
INSTANTIATE_TEST_SUITE_P(
    DisplayFormats, NumberFormatCodeTest,
    testing::Values(FormatCase{"", "General"}, FormatCase{"0", "0"}, FormatCase{"0.00", "0.00"},
                    FormatCase{",0.00", "#,##0.00"}, FormatCase{",0.000", "#,##0.000"},
                    FormatCase{"#,##0", "#,##0"}, FormatCase{"00000,", "0,0000"},
                    FormatCase{",0.00;(,0.00)", "#,##0.00;(#,##0.00)"},
                    FormatCase{",0.00;-,0.00;'zero'", "#,##0.00;-#,##0.00;\"zero\""},
                    FormatCase{"Total:,0", "\"Total\":#,##0"},
                    FormatCase{"'R$ ',0.00", "\"R$ \"#,##0.00"}, FormatCase{"0.00%", "0.00%"},
                    FormatCase{"0.00E+00", "0.00E+00"}));

class DateFormatCodeTest : public testing::TestWithParam<FormatCase> {};

TEST_P(DateFormatCodeTest, TranslatesTheDisplayFormat) {
    EXPECT_EQ(dateFormatCode(GetParam().display), GetParam().excel);
}

// Minutes written nn or n become mm or m, and am/pm becomes AM/PM. Upper-case date letters are
// lowered. Literal text, whether quoted or a bare letter like T, ends up in double quotes.
INSTANTIATE_TEST_SUITE_P(DisplayFormats, DateFormatCodeTest,
                         testing::Values(FormatCase{"dd/mm/yyyy", "dd/mm/yyyy"},
                                         FormatCase{"dd/mm/yyyy hh:nn:ss", "dd/mm/yyyy hh:mm:ss"},
                                         FormatCase{"h:n am/pm", "h:m AM/PM"},
                                         FormatCase{"DD/MM/YY", "dd/mm/yy"},
                                         FormatCase{"dd 'de' mmmm", "dd \"de\" mmmm"},
                                         FormatCase{"yyyy-mm-dd T", "yyyy-mm-dd \"T\""}));

TEST(DateFormatCodeTest, EmptyFormatIsTheShortDateFormatOfTheSettings) {
    const std::string saved = core::formatSettings().shortDateFormat;
    // The settings are shared by the whole process, so the value is saved and then put back.
    // EXPECT_EQ does not leave the test on failure, so the restore line still runs.
    core::formatSettings().shortDateFormat = "yyyy-mm-dd";
    EXPECT_EQ(dateFormatCode(""), "yyyy-mm-dd");
    core::formatSettings().shortDateFormat = saved;
}

}  // namespace
}  // namespace xls
