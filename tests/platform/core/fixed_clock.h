#pragma once

#include "platform/core/clock.h"
#include "platform/core/date_time.h"

namespace core::test {

// The moment tests put the program at: a second before midnight, so that a reading of the wall
// clock that slipped past the program's clock, or a clock left running, shows as another day.
DateTime testMoment();

// Fixes the program's clock at `moment` for the life of the object, in this process and, through
// ERP_CLOCK, in the programs it starts; then the clock follows the system again.
class FixedClock {
  public:
    explicit FixedClock(DateTime moment = testMoment());
    ~FixedClock();
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    DateTime today() const;
};

}  // namespace core::test
