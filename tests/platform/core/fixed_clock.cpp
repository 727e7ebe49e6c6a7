/*
 * Fixes the program's clock for a FixedClock's life: in this process by Clock::fix, and for
 * processes it starts by ERP_CLOCK in sortable text. The destructor undoes both.
 */
#include "tests/platform/core/fixed_clock.h"

#include <cstdlib>

namespace core::test {

DateTime testMoment() {
    return DateTime::fromCivil({2026, 11, 16, 23, 59, 59, 0});
}

FixedClock::FixedClock(DateTime moment) {
    Clock::fix(moment);
    setenv("ERP_CLOCK", moment.toSortable().c_str(), 1);
}

FixedClock::~FixedClock() {
    unsetenv("ERP_CLOCK");
    Clock::release();
}

DateTime FixedClock::today() const {
    return Clock::now().datePart();
}

}  // namespace core::test
