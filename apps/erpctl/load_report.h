#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "apps/erpctl/load_connection_counter.h"
#include "apps/erpctl/load_figures.h"
#include "apps/erpctl/load_options.h"

// How a load went besides what its sessions measured.
struct LoadOutcome {
    double seconds = 0;      // how long the sessions ran
    std::string endedEarly;  // why the load ended before its time; empty when it did not
    std::int64_t writerRounds = 0;
    std::string writerError;  // empty when the writer wrote until it was stopped
};

// The report `erpctl load` prints: queries per second over the time the sessions ran, each
// kind's latencies, the errors, what the writer did and the server's peak connections.
void writeLoadReport(const LoadOptions& options, LoadFigures& figures, const LoadOutcome& outcome,
                     const LoadConnectionCounter& counter, std::ostream& out);
