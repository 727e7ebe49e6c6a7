#include "platform/xls/rk_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <optional>

namespace xls {
namespace {

struct RkCase {
    double value;
    std::optional<std::uint32_t> rk;  // the RK value the format defines for it, if any
};

class RkNumberTest : public testing::TestWithParam<RkCase> {};

// Bit 1 marks a 30-bit integer, else the value holds the top 30 bits of a double; bit 0 divides
// by 100. A number none of these gives back exactly stays a full double.
TEST_P(RkNumberTest, UsesTheFormThatGivesTheNumberBackExactly) {
    const RkCase& c = GetParam();
    EXPECT_EQ(rkNumber(c.value), c.rk) << c.value;
    if (c.rk) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(rkValue(*c.rk)),
                  std::bit_cast<std::uint64_t>(c.value))
            << c.value;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, RkNumberTest,
    testing::Values(RkCase{0.0, 0x2}, RkCase{7, 0x1E}, RkCase{-7, 0xFFFFFFE6},
                    RkCase{536870911, 0x7FFFFFFE}, RkCase{-536870912, 0x80000002},
                    RkCase{536870912, 0x41C00000}, RkCase{0.5, 0x3FE00000},
                    RkCase{12.5, 0x40290000}, RkCase{-0.0, 0x80000000}, RkCase{0.01, 0x7},
                    RkCase{-0.01, 0xFFFFFFFF}, RkCase{0.1, 0x2B}, RkCase{1234.56, 0x78903},
                    RkCase{5368709.12, 0x41C00001}, RkCase{46371, 0x2D48E},
                    RkCase{-536870913, std::nullopt}, RkCase{19.99, std::nullopt},
                    RkCase{46371.34375, std::nullopt}, RkCase{1e300, std::nullopt},
                    RkCase{std::numeric_limits<double>::infinity(), std::nullopt},
                    RkCase{std::numeric_limits<double>::quiet_NaN(), std::nullopt}));

}  // namespace
}  // namespace xls
