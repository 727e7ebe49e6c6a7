#pragma once

#include <optional>

#include "platform/core/date_time.h"

namespace core {

// The time the program reads, as the workstation's local date-time. Every "now" of the program
// comes from here (SYSDATE on both engines, the screen's today, the server clock check, a
// token's expiry), so that a test can put the program at any moment and move it on without
// waiting. The clock is fixed by fix(), or for a whole process and the programs it starts by
// ERP_CLOCK ("YYYY-MM-DD HH:MM:SS"), read at the first reading; otherwise it is the system's.
// Durations (time limits, time-outs) are measured on a steady clock, not on this one.
class Clock {
  public:
    // Raises core::Error when ERP_CLOCK is set to something that is no date-time.
    static DateTime now();
    // The moment the clock stands still at, when it is fixed.
    static std::optional<DateTime> fixedAt();

    static void fix(DateTime moment);
    // Moves a fixed clock on; raises core::Error for a clock that follows the system.
    static void advance(double seconds);
    // Back to the system's clock.
    static void release();
};

}  // namespace core
