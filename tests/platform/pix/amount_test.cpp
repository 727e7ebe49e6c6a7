#include "platform/pix/amount.h"

#include <gtest/gtest.h>

#include "platform/core/errors.h"

namespace {

TEST(Amount, RoundsToTenThousandthsWithTiesToEven) {
    struct Case {
        double value;
        pix::Amount expected;
    };
    const Case cases[] = {
        // Products that land exactly on a half go to the even neighbour.
        {0.00005, 0},
        {0.00025, 2},
        {0.00135, 14},
        {2.00015, 20002},
        {-0.00025, -2},
        // Just below a half in binary: down.
        {0.00015, 1},
        {1.23456789, 12346},
        {10.5, 105000},
        {123456789.1234, 1234567891234},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pix::amountFromDouble(c.value), c.expected) << c.value;
    }
}

TEST(Amount, WritesTwoDecimalsWithAPoint) {
    EXPECT_EQ(pix::amountText(1234500), "123.45");
    EXPECT_EQ(pix::amountText(0), "0.00");
    EXPECT_EQ(pix::amountText(50), "0.01");
    EXPECT_EQ(pix::amountText(49), "0.00");
    EXPECT_EQ(pix::amountText(-1000000), "-100.00");
    EXPECT_EQ(pix::amountText(900), "0.09");
}

TEST(Amount, ReadsTheApiText) {
    EXPECT_EQ(pix::parseAmountText("10"), 100000);
    EXPECT_EQ(pix::parseAmountText("10.5"), 105000);
    EXPECT_EQ(pix::parseAmountText("0.0001"), 1);
    EXPECT_EQ(pix::parseAmountText("-3.25"), -32500);
    for (const char* bad : {"", "1,50", "abc", "1.23456", ".5", "1.2.3"}) {
        EXPECT_THROW(pix::parseAmountText(bad), core::ConversionError) << bad;
    }
}

}  // namespace
