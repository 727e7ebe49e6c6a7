// Numbers that an engine hands over as decimal text: a double where one holds the number, the
// exact decimal beyond it, and the nearest double for whoever reads value().
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include "platform/db/result_set.h"

namespace db {
namespace {

struct NumberText {
    const char* text;
    const char* exact;  // what exactNumber gives; none where a double holds the number
    double nearest;
};

const NumberText kNumbers[] = {
    {"2.5", nullptr, 2.5},
    {"-0.000125", nullptr, -0.000125},
    {"123456789012345", nullptr, 123456789012345.0},
    // Zeros before the first digit and after the last count for nothing.
    {"0.000000000000000001234", nullptr, 1.234e-18},
    {"1234.500000000000000000", nullptr, 1234.5},
    {"100000000000000000000", nullptr, 1e20},
    // 16 and 17 digits that a double holds, and some that it does not.
    {"9007199254740992", nullptr, 9007199254740992.0},
    {"0.30000000000000004", nullptr, 0.30000000000000004},
    {"9007199254740993", "9007199254740993", 9007199254740992.0},
    {"12345678901234567890123", "12345678901234567890123", 12345678901234567890123.0},
    {"-12345678901234567890123.5", "-12345678901234567890123.5", -12345678901234567890123.5},
    {"0.33333333333333333333333333333333333333", "0.33333333333333333333333333333333333333",
     1.0 / 3},
    {"1.2345678901234567890E+30", "1234567890123456789000000000000", 1.234567890123456789e30},
    {"NaN", nullptr, std::numeric_limits<double>::quiet_NaN()},
};

TEST(ResultSetNumbers, DecimalTextKeepsItsDigitsWhereADoubleWouldLoseThem) {
    ResultSet rows({{"N", FieldType::Float}, {"S", FieldType::String}});
    for (const NumberText& n : kNumbers) {
        rows.appendNumberText(n.text);
        rows.appendNumberText(n.text);
    }
    for (size_t row = 0; row < std::size(kNumbers); ++row) {
        const NumberText& n = kNumbers[row];
        SCOPED_TRACE(n.text);
        const std::optional<core::Decimal> exact = rows.exactNumber(row, 0);
        if (n.exact) {
            ASSERT_TRUE(exact.has_value());
            EXPECT_EQ(exact->toString(), n.exact);
            EXPECT_EQ(rows.value(row, 1), core::Variant(n.exact))
                << "a text column reads the digits";
        } else {
            EXPECT_FALSE(exact.has_value()) << exact->toString();
        }
        const core::Variant value = rows.value(row, 0);
        const double* nearest = value.asFloat();
        ASSERT_NE(nearest, nullptr);
        if (std::isnan(n.nearest)) {
            EXPECT_TRUE(std::isnan(*nearest));
        } else {
            EXPECT_EQ(*nearest, n.nearest);
        }
    }
    EXPECT_EQ(rows.inferType(0), FieldType::Float);
}

}  // namespace
}  // namespace db
