#include "platform/pix/amount.h"

#include <gtest/gtest.h>

#include <limits>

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

TEST(Amount, RefusesWhatNoAmountCanHold) {
    EXPECT_EQ(pix::amountFromDouble(1e13), 100000000000000000);
    EXPECT_EQ(pix::amountFromDouble(-1e13), -100000000000000000);
    for (double bad : {1e14, -1e14, 1e300, -1e20, std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_THROW(pix::amountFromDouble(bad), core::ConversionError) << bad;
    }
}

TEST(Amount, WritesTwoDecimalsWithAPoint) {
    EXPECT_EQ(pix::amountText(1234500), "123.45");
    EXPECT_EQ(pix::amountText(0), "0.00");
    EXPECT_EQ(pix::amountText(50), "0.01");
    EXPECT_EQ(pix::amountText(49), "0.00");
    EXPECT_EQ(pix::amountText(-1000000), "-100.00");
    EXPECT_EQ(pix::amountText(900), "0.09");
    EXPECT_EQ(pix::amountText(999999999999999999), "100000000000000.00");
    EXPECT_EQ(pix::amountText(std::numeric_limits<pix::Amount>::min()), "-922337203685477.58");
}

TEST(Amount, ReadsTheApiText) {
    EXPECT_EQ(pix::parseAmountText("10"), 100000);
    EXPECT_EQ(pix::parseAmountText("10.5"), 105000);
    EXPECT_EQ(pix::parseAmountText("0.0001"), 1);
    EXPECT_EQ(pix::parseAmountText("-3.25"), -32500);
    EXPECT_EQ(pix::parseAmountText("99999999999999.9999"), 999999999999999999);
    for (const char* bad : {"", "1,50", "abc", "1.23456", ".5", "1.2.3", "123456789012345",
                            "99999999999999999999999999", "-"}) {
        EXPECT_THROW(pix::parseAmountText(bad), core::ConversionError) << bad;
    }
}

}  // namespace
