// Numbers with more digits than a double keeps reach the caller whole, on both engines: the
// field gives the exact decimal and shows every digit, while the numbers a double holds stay
// doubles.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/core/format_settings.h"
#include "platform/db/query.h"
#include "tests/differential/engine_pair.h"

namespace differential {
namespace {

struct NumberCase {
    const char* expression;
    // The exact decimal the field gives beyond a double, or none for a value a double holds.
    const char* exact;
    double nearest;     // what value() holds
    const char* shown;  // the field's text with the decimal comma
};

const NumberCase kCases[] = {
    {"12345678901234567890123", "12345678901234567890123", 12345678901234567890123.0,
     "12345678901234567890123"},
    {"-12345678901234567890123.5", "-12345678901234567890123.5", -12345678901234567890123.5,
     "-12345678901234567890123,5"},
    {"12345678901234567890123 + 1", "12345678901234567890124", 12345678901234567890124.0,
     "12345678901234567890124"},
    {"to_number('98765432109876543210')", "98765432109876543210", 98765432109876543210.0,
     "98765432109876543210"},
    {"-0.12345678901234567891", "-0.12345678901234567891", -0.12345678901234567891,
     "-0,12345678901234567891"},
    // Around 2^53, where a double stops holding every whole number; the server reads a whole
    // literal of 64 bits as a whole number, so these have decimals.
    {"-9007199254740993.25", "-9007199254740993.25", -9007199254740993.25, "-9007199254740993,25"},
    // 17 digits that a double holds: the double, shown in the general form of 15 digits.
    {"0.30000000000000004", nullptr, 0.30000000000000004, "0,3"},
    {"123456789012.345", nullptr, 123456789012.345, "123456789012,345"},
    {"2.5", nullptr, 2.5, "2,5"},
};

class ExactNumbers : public ::testing::TestWithParam<Engine> {
  protected:
    void SetUp() override { core::formatSettings().decimalSeparator = ','; }
    LibrarySession session_{GetParam(), "DEMO"};
};

TEST_P(ExactNumbers, BeyondADoubleTheFieldKeepsEveryDigit) {
    for (const NumberCase& c : kCases) {
        SCOPED_TRACE(c.expression);
        db::Query query("Data_Base");
        query.setSql(std::string("select ") + c.expression + " x from dual");
        ASSERT_NO_THROW(query.open());
        db::Field& field = query.field(0);
        EXPECT_EQ(field.dataType(), db::FieldType::Float);
        const std::optional<core::Decimal> exact = field.exactNumber();
        if (c.exact) {
            ASSERT_TRUE(exact.has_value()) << "a double would lose digits";
            EXPECT_EQ(exact->toString(), c.exact);
        } else {
            EXPECT_FALSE(exact.has_value()) << exact->toString();
        }
        EXPECT_EQ(field.asFloat(), c.nearest);
        EXPECT_EQ(field.displayText(), c.shown);
        EXPECT_EQ(field.displayTextAt(0), c.shown);
    }
}

INSTANTIATE_TEST_SUITE_P(BothEngines, ExactNumbers,
                         ::testing::Values(Engine::Folder, Engine::Server),
                         [](const auto& info) { return std::string(testNameOf(info.param)); });

}  // namespace
}  // namespace differential
