/*
 * Checks doubles formatted by display-format patterns and by the fixed, grouped and general
 * helpers. All of them use the process FormatSettings, whose separators the tests expect to be ','
 * for decimals and '.' for thousands. It also checks that parsing accepts only the decimal
 * separator.
 */
#include "platform/core/number_format.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/core/format_settings.h"

namespace core {
namespace {

struct FloatCase {
    const char* format;
    double value;
    const char* expected;
};

class FormatFloatTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FormatFloatTest, FormatsLikeTheDisplayFormat) {
    const FloatCase& c = GetParam();
    EXPECT_EQ(formatFloat(c.format, c.value), c.expected) << c.format << " " << c.value;
}

// After ';' comes a section for negatives, then one for zero. Ties round up: 0.125 gives 0,13, and
// 2.675 gives 2,68 even though its double lies just below the tie. -0.001 rounds to zero and loses
// its sign. '#' drops a zero whole part. Quoted or bare text is copied. An empty pattern behaves
// like general format. Infinities and NaN print as INF, -INF and NAN.
INSTANTIATE_TEST_SUITE_P(
    DisplayFormats, FormatFloatTest,
    ::testing::Values(
        FloatCase{",0.00", 1234567.891, "1.234.567,89"}, FloatCase{",0.00", 0, "0,00"},
        FloatCase{",0.000", 12.5, "12,500"}, FloatCase{",0.00", -1234.5, "-1.234,50"},
        FloatCase{",0.00;(,0.00)", -1234.5, "(1.234,50)"},
        FloatCase{",0.00;(,0.00)", 1234.5, "1.234,50"}, FloatCase{"Total:,0", 1234, "Total:1.234"},
        FloatCase{"Total:,0", 0, "Total:0"}, FloatCase{"0.00", 2.675, "2,68"},
        FloatCase{"0.00", 0.125, "0,13"}, FloatCase{"#,##0", 999.5, "1.000"},
        FloatCase{"0.##", 1.5, "1,5"}, FloatCase{"0.##", 2, "2"}, FloatCase{"#.##", 0.25, ",25"},
        FloatCase{"0.00", -0.001, "0,00"}, FloatCase{"'R$ ',0.00", 10, "R$ 10,00"},
        FloatCase{"0.0;-0.0;'zero'", 0, "zero"}, FloatCase{"", 2.5, "2,5"},
        FloatCase{",0.00", std::numeric_limits<double>::infinity(), "INF"},
        FloatCase{",0.00;(,0.00)", -std::numeric_limits<double>::infinity(), "-INF"},
        FloatCase{",0.000", std::numeric_limits<double>::quiet_NaN(), "NAN"}));

TEST(FormatFixedTest, FixedAndGroupedUseTheProcessSeparators) {
    EXPECT_EQ(formatFixed(1234567.891, 2), "1234567,89");
    EXPECT_EQ(formatGrouped(1234567.891, 2), "1.234.567,89");
    EXPECT_EQ(formatGrouped(-999.999, 2), "-1.000,00");
    EXPECT_EQ(formatFixed(7, 0), "7");
    EXPECT_EQ(formatFixed(-0.004, 2), "0,00");

    // The settings are process-wide, so they are saved and put back; a failing EXPECT does not end
    // the test, so the restore still runs.
    FormatSettings saved = formatSettings();
    formatSettings().decimalSeparator = '.';
    formatSettings().thousandSeparator = ',';
    EXPECT_EQ(formatGrouped(1234.5, 1), "1,234.5");
    formatSettings() = saved;
}

TEST(FormatGeneralTest, WholeNumbersHaveNoDecimals) {
    EXPECT_EQ(formatGeneral(3), "3");
    EXPECT_EQ(formatGeneral(-0.125), "-0,125");
    // 0.1 + 0.2 prints as 0,3, not with every digit of the double.
    EXPECT_EQ(formatGeneral(0.1 + 0.2), "0,3");
}

TEST(ParseFloatTest, ReadsTheProcessDecimalSeparatorOnly) {
    EXPECT_EQ(parseFloat("12,5"), 12.5);
    EXPECT_EQ(parseFloat(" -3 "), -3);
    EXPECT_EQ(parseFloat("+7"), 7);
    // A dot is neither the decimal separator nor read as grouping, so "1.234,5" fails, as does
    // trailing text.
    EXPECT_FALSE(parseFloat("1.234,5"));
    EXPECT_FALSE(parseFloat("abc"));
    EXPECT_FALSE(parseFloat(""));
    EXPECT_FALSE(parseFloat("1,5x"));
}

}  // namespace
}  // namespace core
