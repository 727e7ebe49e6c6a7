/*
 * Writes the plain-text report of a load, in this order: a heading with the setup, any early end,
 * the throughput and latency percentiles of each kind, the error count with the first error
 * messages, the writer's rounds and the connection count. The figures are taken non-const because
 * percentile reorders each kind's values.
 */
#include "apps/erpctl/load_report.h"

#include <cmath>
#include <iomanip>

#include "platform/core/number_format.h"

namespace {

void writeHeading(const LoadOptions& options, std::ostream& out) {
    out << "sessions: " << options.clients << " readers and 1 writer for "
        << core::formatGeneral(options.seconds) << " s"
        << (options.think > 0 ? ", pausing " + core::formatGeneral(options.think) +
                                    " s on average between actions,"
                              : "")
        << " on " << (options.onServer() ? "PostgreSQL" : "the database folder") << "\n";
}

void writeLatencies(LoadFigures& figures, double seconds, std::ostream& out) {
    out << std::fixed << std::setprecision(1);
    // Connects are not counted as queries, and a zero duration prints 0.0 instead of dividing by
    // zero.
    out << "queries per second: " << (seconds > 0 ? figures.queryCount() / seconds : 0.0) << "\n";
    out << "kind            count     p50 ms     p95 ms     p99 ms\n";
    // Kinds come out in the map's alphabetical order. Each kind holds at least one value, because
    // an entry is created only when a line records it, which percentile requires.
    for (auto& [kind, values] : figures.latencies) {
        out << std::left << std::setw(14) << kind << std::right << std::setw(7) << values.size()
            << std::setw(11) << percentile(values, 50) << std::setw(11) << percentile(values, 95)
            << std::setw(11) << percentile(values, 99) << "\n";
    }
}

}  // namespace

void writeLoadReport(const LoadOptions& options, LoadFigures& figures, const LoadOutcome& outcome,
                     const LoadConnectionCounter& counter, std::ostream& out) {
    writeHeading(options, out);
    if (!outcome.endedEarly.empty()) {
        // The early-end time is rounded to tenths of a second, so 12.34 s shows as 12.3.
        out << "ended early, after " << core::formatGeneral(std::round(outcome.seconds * 10) / 10)
            << " s: " << outcome.endedEarly << "\n";
    }
    writeLatencies(figures, outcome.seconds, out);
    out << "errors: " << figures.errorCount() << "\n";
    for (const std::string& e : figures.firstErrors)
        out << "  " << e << "\n";
    out << "orders written: " << outcome.writerRounds
        << " rounds of insert, reprice and removal, each rolled back\n";
    if (!outcome.writerError.empty())
        out << "writer failed: " << outcome.writerError << "\n";
    // A folder has no server to count its connections, so the report prints the number the load
    // opened: one per reader plus the writer.
    if (counter.counts())
        out << "server's peak connections: " << counter.peak() << "\n";
    else
        out << "connections: " << options.clients + 1 << " (the folder has no server to ask)\n";
}
