/*
 * Checks the program clock's fixed mode: while a FixedClock lives, Clock::now stands at the test
 * moment until Clock::advance moves it on. Once released, fixedAt is empty and advance throws
 * core::Error.
 */
#include "platform/core/clock.h"

#include <gtest/gtest.h>

#include "platform/core/errors.h"
#include "tests/platform/core/fixed_clock.h"

namespace core {
namespace {

TEST(ProgramClock, AFixedClockStandsStillUntilMovedOn) {
    test::FixedClock fixed;
    EXPECT_EQ(Clock::now().toSortable(), "2026-11-16 23:59:59");
    EXPECT_EQ(Clock::now(), Clock::now());
    Clock::advance(1.5);
    // 1.5 seconds past 23:59:59 crosses midnight into the next day, with 500 ms over.
    EXPECT_EQ(Clock::now().toSortable(), "2026-11-17 00:00:00");
    EXPECT_EQ(Clock::now().toCivil().millisecond, 500);
    EXPECT_EQ(Clock::fixedAt(), Clock::now());
}

TEST(ProgramClock, AReleasedClockFollowsTheSystemAndCannotBeMovedOn) {
    { test::FixedClock fixed; }
    EXPECT_EQ(Clock::fixedAt(), std::nullopt);
    EXPECT_THROW(Clock::advance(1), Error);
}

}  // namespace
}  // namespace core
