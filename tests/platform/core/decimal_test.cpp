/*
 * Checks Decimal's exact decimal arithmetic, kept to 38 significant digits, with the next digit
 * rounded half away from zero. Tables of operations and roundings run as parameterised tests.
 * Further tests cover conversion to and from double, parsing, ordering and conversion to int64.
 * Every input is given as text and read by the number helper, so a case whose text does not parse
 * fails.
 */
#include "platform/core/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace core {
namespace {

// On text that does not parse, the test is marked failed but goes on with a zero Decimal, so one
// bad row does not stop the others.
Decimal number(const char* text) {
    const std::optional<Decimal> d = Decimal::parse(text);
    if (!d)
        ADD_FAILURE() << "not a number: " << text;
    return d.value_or(Decimal());
}

struct OperationCase {
    const char* a;
    char op;
    const char* b;
    const char* expected;
};

// gtest calls this to name a parameter in its output, so a failing row shows as "1 / 3" rather
// than raw bytes.
void PrintTo(const OperationCase& c, std::ostream* os) {
    *os << c.a << " " << c.op << " " << c.b;
}

class DecimalOperation : public ::testing::TestWithParam<OperationCase> {};

TEST_P(DecimalOperation, IsExactToThirtyEightDigits) {
    const Decimal a = number(GetParam().a);
    const Decimal b = number(GetParam().b);
    Decimal result;
    // An op outside these five characters leaves result as Decimal(), whose text is "0".
    switch (GetParam().op) {
        case '+':
            result = a + b;
            break;
        case '-':
            result = a - b;
            break;
        case '*':
            result = a * b;
            break;
        case '/':
            result = a / b;
            break;
        case '%':
            result = a.remainder(b);
            break;
    }
    EXPECT_EQ(result.toString(), GetParam().expected);
}

// The 38-digit cut: 2/3 ends in 7 because the 6 after the 38th digit rounds up. 1E+100 + 1E-100
// and 1E+20 - 1E-30 keep only the large term, since the exact sum needs more than 38 digits. 1E+20
// - 1E-17 needs 37 digits and stays exact. Thirty-eight nines plus 1 has a single significant
// digit. The remainder takes the dividend's sign (-7 % 3 is -1) and stays exact far past 38
// digits: 10^60 leaves 1 mod 7.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, DecimalOperation,
    ::testing::Values(
        OperationCase{"12.75", '*', "39.9", "508.725"},
        OperationCase{"166.01", '+', "166.04", "332.05"}, OperationCase{"0.1", '+', "0.2", "0.3"},
        OperationCase{"1", '-', "0.9", "0.1"}, OperationCase{"-2.5", '*', "4", "-10"},
        OperationCase{"3.5", '/', "100", "0.035"},
        OperationCase{"1", '/', "3", "0.33333333333333333333333333333333333333"},
        OperationCase{"2", '/', "3", "0.66666666666666666666666666666666666667"},
        OperationCase{"-2", '/', "3", "-0.66666666666666666666666666666666666667"},
        OperationCase{"1", '/', "7", "0.14285714285714285714285714285714285714"},
        OperationCase{"10", '/', "4", "2.5"}, OperationCase{"1", '/', "1024", "0.0009765625"},
        // 38 digits kept: the 39th rounds half away from zero.
        OperationCase{"12345678901234567890123456789012345678", '+', "0.5",
                      "12345678901234567890123456789012345679"},
        OperationCase{"-12345678901234567890123456789012345678", '-', "0.5",
                      "-12345678901234567890123456789012345679"},
        OperationCase{"12345678901234567890123456789012345678", '+', "0.49",
                      "12345678901234567890123456789012345678"},
        OperationCase{"99999999999999999999999999999999999999", '+', "1",
                      "100000000000000000000000000000000000000"},
        OperationCase{"1E+100", '+', "1E-100", "1E+100"},
        OperationCase{"1E+20", '-', "1E-30", "100000000000000000000"},
        OperationCase{"1E+20", '-', "1E-17", "99999999999999999999.99999999999999999"},
        // Products past 128 bits.
        OperationCase{"99999999999999999999", '*', "99999999999999999999",
                      "9999999999999999999800000000000000000000"},
        OperationCase{"1234567890123456789", '*', "1000000000000000000001",
                      "1234567890123456789001234567890123456800"},
        OperationCase{"1", '/', "12345678901234567890123456789012345678",
                      "8.1000000729000006633900060368490549359E-38"},
        OperationCase{"7", '%', "3", "1"}, OperationCase{"-7", '%', "3", "-1"},
        OperationCase{"7.5", '%', "2", "1.5"}, OperationCase{"1", '%', "0.1", "0"},
        OperationCase{"2", '%', "5", "2"}, OperationCase{"1E+60", '%', "7", "1"}));

// places counts digits after the point; a negative count rounds to tens, hundreds and so on, left
// of it.
struct RoundCase {
    const char* value;
    int places;
    const char* rounded;
    const char* truncated;
};

void PrintTo(const RoundCase& c, std::ostream* os) {
    *os << c.value << " at " << c.places;
}

class DecimalRounding : public ::testing::TestWithParam<RoundCase> {};

TEST_P(DecimalRounding, RoundsHalfAwayFromZeroAndTruncatesTowardZero) {
    const Decimal d = number(GetParam().value);
    EXPECT_EQ(d.rounded(GetParam().places).toString(), GetParam().rounded);
    EXPECT_EQ(d.truncated(GetParam().places).toString(), GetParam().truncated);
}

// Ties sit at the first dropped digit, so 2.5 gives 3 and -2.5 gives -3, never the even neighbour.
// 999.995 carries through every digit to 1000. 49 at -2 is under half a hundred and gives 0. More
// places than the value has leave it as it is.
INSTANTIATE_TEST_SUITE_P(
    TiesAtEveryPosition, DecimalRounding,
    ::testing::Values(RoundCase{"508.725", 2, "508.73", "508.72"},
                      RoundCase{"-508.725", 2, "-508.73", "-508.72"}, RoundCase{"2.5", 0, "3", "2"},
                      RoundCase{"-2.5", 0, "-3", "-2"}, RoundCase{"0.5", 0, "1", "0"},
                      RoundCase{"0.05", 1, "0.1", "0"}, RoundCase{"0.0005", 3, "0.001", "0"},
                      RoundCase{"1250", -2, "1300", "1200"},
                      RoundCase{"-1250", -2, "-1300", "-1200"}, RoundCase{"5", -1, "10", "0"},
                      RoundCase{"49", -2, "0", "0"}, RoundCase{"999.995", 2, "1000", "999.99"},
                      RoundCase{"492.815", 2, "492.82", "492.81"},
                      RoundCase{"1.2345", 10, "1.2345", "1.2345"},
                      RoundCase{"1.5E-37", 37, "0.0000000000000000000000000000000000002",
                                "0.0000000000000000000000000000000000001"}));

// Each double must come out as the short text it was written as, and that text must read back as
// the same double; 0.1 + 0.2 is a different double from 0.3 and shows as such.
TEST(DecimalFromDouble, IsTheNumberAsWritten) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {{12.75, "12.75"},
                 {39.9, "39.9"},
                 {0.1, "0.1"},
                 {-166.04, "-166.04"},
                 {1e-10, "0.0000000001"},
                 {123456789012345.0, "123456789012345"},
                 {28524.08, "28524.08"},
                 {0.3, "0.3"},
                 {1e20, "100000000000000000000"},
                 {0.1 + 0.2, "0.30000000000000004"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Decimal::fromDouble(c.value).toString(), c.text) << c.text;
        EXPECT_EQ(Decimal::fromDouble(c.value).toDouble(), c.value) << c.text;
    }
    // Infinity has no Decimal and throws NumericOverflow.
    EXPECT_THROW(Decimal::fromDouble(std::numeric_limits<double>::infinity()), NumericOverflow);
}

// Values far below anything Decimal keeps become plain zero, with no negative sign left over.
TEST(DecimalFromDouble, ANegativeBelowTheSmallestNumberIsPlainZero) {
    for (const double tiny : {-1e-200, -std::numeric_limits<double>::denorm_min()}) {
        SCOPED_TRACE(tiny);
        const Decimal d = Decimal::fromDouble(tiny);
        EXPECT_EQ(d, Decimal());
        EXPECT_FALSE(d.isNegative());
        EXPECT_EQ(d.toString(), "0");
    }
}

TEST(DecimalToDouble, IsTheNearestDoubleAndSaysWhenItKeepsTheValue) {
    // The sum is exact as decimals, so its double is exactly 500.
    EXPECT_EQ((number("166.01") + number("166.04") + number("167.95")).toDouble(), 500.0);
    EXPECT_EQ(number("508.725").rounded(2).toDouble(), 508.73);
    EXPECT_TRUE(number("508.73").fitsDouble());
    EXPECT_TRUE(number("0.30000000000000004").fitsDouble());
    EXPECT_FALSE(number("0.30000000000000001").fitsDouble());
    EXPECT_FALSE((number("1") / number("3")).fitsDouble());
    EXPECT_EQ((number("1") / number("3")).toDouble(), 1.0 / 3.0);
}

// Text may have surrounding spaces, a sign, a bare point on either side and an exponent. Zeros at
// either end drop away and -0 gives 0. Malformed text returns empty, while an exponent past the
// range throws NumericOverflow.
TEST(DecimalText, ParsesWhatOracleReadsAsANumber) {
    EXPECT_EQ(number(" -.5 ").toString(), "-0.5");
    EXPECT_EQ(number("+12.").toString(), "12");
    EXPECT_EQ(number("1.5E3").toString(), "1500");
    EXPECT_EQ(number("2e-3").toString(), "0.002");
    EXPECT_EQ(number("000123.4500").toString(), "123.45");
    EXPECT_EQ(number("-0").toString(), "0");
    EXPECT_EQ(number("1E+45").toString(), "1E+45");
    EXPECT_EQ(number("1.5E-50").toString(), "1.5E-50");
    // The 43-digit fraction keeps 38 digits: the 38th digit, 8, is followed by 9 and rounds up.
    EXPECT_EQ(number("0.1234567890123456789012345678901234567890123").toString(),
              "0.12345678901234567890123456789012345679");
    EXPECT_EQ(number("1E-131").toString(), "0");
    for (const char* text : {"", " ", ".", "-", "1e", "e5", "1.2.3", "12a", "inf", "nan", "0x10"})
        EXPECT_FALSE(Decimal::parse(text).has_value()) << text;
    EXPECT_THROW(Decimal::parse("1E+126"), NumericOverflow);
    // 1E+125 is accepted, but any result beyond it throws instead of saturating.
    EXPECT_THROW(number("1E+125") * number("10"), NumericOverflow);
}

TEST(DecimalOrder, ComparesExactly) {
    EXPECT_LT(number("0.30000000000000001"), number("0.30000000000000002"));
    EXPECT_EQ(number("500"), number("166.01") + number("166.04") + number("167.95"));
    EXPECT_LT(number("-2"), number("-1.5"));
    EXPECT_LT(number("-1"), number("0"));
    // 1E+40 has one digit but the larger exponent, so order goes by value, not by digit count.
    EXPECT_GT(number("1E+40"), number("99999999999999999999999999999999999999"));
    // (1/3)*3 is thirty-eight nines after the point, one unit short of 1, so the order is strictly
    // less.
    EXPECT_EQ(number("1") / number("3") * number("3") <=> number("1"), std::strong_ordering::less);
}

TEST(DecimalWhole, FitsAnInt64OnlyWhenWhole) {
    EXPECT_EQ(number("1200").toInt64(), 1200);
    // INT64_MIN fits, though its magnitude is one more than INT64_MAX; 9223372036854775808 is one
    // past INT64_MAX and gives empty.
    EXPECT_EQ(number("-9223372036854775808").toInt64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_FALSE(number("9223372036854775808").toInt64().has_value());
    EXPECT_FALSE(number("12.5").toInt64().has_value());
    EXPECT_EQ(Decimal(std::numeric_limits<std::int64_t>::min()).toString(), "-9223372036854775808");
    // A default Decimal is zero, so dividing by it throws DivisionByZero.
    EXPECT_THROW(number("1") / Decimal(), DivisionByZero);
}

}  // namespace
}  // namespace core
