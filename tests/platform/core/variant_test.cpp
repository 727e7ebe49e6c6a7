/*
 * Checks Variant's conversions to text, numbers and dates. An empty Variant gives empty text, but
 * throws ConversionError when asked for a number. Doubles print with ',' and whole ones without
 * decimals; dates print day first, with the time only when it is not midnight.
 */
#include "platform/core/variant.h"

#include <gtest/gtest.h>

#include "platform/core/errors.h"

namespace core {
namespace {

TEST(VariantTest, TextConversions) {
    EXPECT_EQ(Variant().toString(), "");
    EXPECT_EQ(Variant(42).toString(), "42");
    EXPECT_EQ(Variant(42.0).toString(), "42");
    EXPECT_EQ(Variant(2.5).toString(), "2,5");
    EXPECT_EQ(Variant(DateTime::fromDate(2026, 12, 15)).toString(), "15/12/2026");
    EXPECT_EQ(Variant(DateTime::fromCivil({2026, 12, 15, 8, 30, 0, 0})).toString(),
              "15/12/2026 08:30:00");
}

TEST(VariantTest, NumericConversions) {
    EXPECT_EQ(Variant("12,5").toDouble(), 12.5);
    // 7.6 rounds to 8; it is not truncated.
    EXPECT_EQ(Variant(7.6).toInt64(), 8);
    EXPECT_EQ(Variant("-15").toInt64(), -15);
    EXPECT_THROW(Variant().toDouble(), ConversionError);
    EXPECT_THROW(Variant("abc").toDouble(), ConversionError);
    EXPECT_THROW(Variant("1x").toInt64(), ConversionError);
    EXPECT_THROW(Variant().toInt64(), ConversionError);
}

TEST(VariantTest, DateConversions) {
    EXPECT_EQ(Variant("2026-12-15").toDateTime(), DateTime::fromDate(2026, 12, 15));
    // A double converts to a DateTime as a count of days.
    EXPECT_EQ(Variant(1.5).toDateTime().days(), 1.5);
    // Only the year-first sortable text is read as a date.
    EXPECT_THROW(Variant("15/12/2026").toDateTime(), ConversionError);
}

}  // namespace
}  // namespace core
