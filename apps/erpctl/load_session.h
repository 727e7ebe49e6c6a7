#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "apps/erpctl/load_options.h"
#include "host/library_settings.h"
#include "platform/core/date_time.h"

namespace erpdb {
class OrderTrafficConnection;
}

using LoadClock = std::chrono::steady_clock;

// The span of emission dates the sessions choose their months from, and how many clients they
// look up.
struct DemoSpan {
    core::DateTime first;
    core::DateTime last;
    int clients = 1;
};

// The span of the orders `connection` reaches; an error when it holds none.
DemoSpan demoSpanOf(erpdb::OrderTrafficConnection& connection);

// What tells a session to end before its time is up.
class SessionStop {
  public:
    virtual ~SessionStop() = default;
    // Waits until `until` or until the session is told to end, and says whether it was told.
    virtual bool waitUntil(LoadClock::time_point until) const = 0;
};

// Receives what a session measured, a line per statement: "KIND MICROSECONDS" or
// "error KIND TEXT".
using MeasurementSink = std::function<void(const std::string& line)>;

// Session `number` of a load: connects as one of the demo's users in turn, then does what a
// user of the order query does until `end`, or until `stop` tells it to end.
void runSession(const LoadOptions& options, const LibrarySettings& settings, const DemoSpan& span,
                int number, LoadClock::time_point end, const SessionStop& stop,
                const MeasurementSink& record);
