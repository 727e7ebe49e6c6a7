// erpctl load: workstations reading one database at once while one more writes orders.
#include <chrono>

#include "apps/erpctl/commands.h"
#include "apps/erpctl/library_settings_for.h"
#include "apps/erpctl/load_connection_counter.h"
#include "apps/erpctl/load_figures.h"
#include "apps/erpctl/load_options.h"
#include "apps/erpctl/load_processes.h"
#include "apps/erpctl/load_report.h"
#include "apps/erpctl/load_session.h"
#include "erpdb/order_traffic.h"
#include "platform/core/errors.h"

const char* const kLoadUsage =
    "usage: erpctl load --db DIR|URI [--settings FILE] [--writer URI] --clients N --seconds S\n"
    "                   [--think SECONDS] [--seed N]\n"
    "Runs N sessions at once on the database, each in a process of its own with its own\n"
    "connection and ERP user (the demo's users in turn), doing what a user of the order query\n"
    "does: the company list, the orders of a random month by invoicing or emission date with\n"
    "their lines, client look-ups and client word searches; one more session inserts, changes\n"
    "and removes orders and their lines the whole time, each round in a transaction it rolls\n"
    "back, so that however the load ends the database keeps no order of it. After S seconds,\n"
    "or once the server stops answering or the writer fails, it prints the queries\n"
    "per second, the latency of each kind (median, 95th and 99th percentile), the errors and\n"
    "the most connections the server held. Sessions act back to back, which measures what\n"
    "the machine can serve; --think gives each session a pause between actions, drawn at\n"
    "random around SECONDS on average, as people reading the screen make. A folder's writer\n"
    "writes its order file; on a server the writer logs in with --writer URI, a login that\n"
    "may write the order tables.\n"
    "Exits with 1 when any statement failed.\n";

namespace {

// parseLoadOptions guarantees that --writer is given for a server and absent for a folder. So an
// empty writer means the writer opens the folder's order file.
std::unique_ptr<erpdb::OrderTrafficConnection> writerConnection(const LoadOptions& options) {
    return options.writer.empty() ? erpdb::OrderTrafficConnection::toFolder(options.database)
                                  : erpdb::OrderTrafficConnection::toServer(options.writer);
}

// Why the load cannot go on: the writer failed, or the server no longer answers the count of
// its connections. Empty while it can.
std::string whyEnd(const erpdb::OrderTrafficWriter& writer, LoadConnectionCounter& counter) {
    // The writer is checked first, so its failure is reported even while the server still answers.
    if (!writer.error().empty())
        return "the writer failed";
    // Sampling also raises the counter's peak. For a folder it does nothing and cannot throw, so
    // only the writer can end a folder's load early.
    try {
        counter.sample();
    } catch (const std::exception& e) {
        return std::string("the server did not answer: ") + e.what();
    }
    return "";
}

}  // namespace

int runLoadCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
    LoadOptions options;
    try {
        options = parseLoadOptions(args);
    } catch (const LoadUsageError& e) {
        err << "erpctl load: " << e.what() << "\n" << kLoadUsage;
        return 2;
    }
    // The settings, date span and options are read once, here in the load's process. They reach
    // each session through the lambda handed to LoadProcesses below.
    const LibrarySettings settings = librarySettingsFor(options.database, options.settings);
    std::unique_ptr<erpdb::OrderTrafficConnection> writing = writerConnection(options);
    const DemoSpan span = demoSpanOf(*writing);
    const std::int64_t source = erpdb::trafficSourceOrder(*writing);
    // A zero source means the writer has no order to copy, so the load stops before any session is
    // started.
    if (source == 0)
        throw core::Error("The database holds no order the writer can copy");
    LoadConnectionCounter counter(options.writer);

    out.flush();
    const auto start = LoadClock::now();
    // A fractional --seconds is kept to the millisecond: 2.5 becomes 2500 ms.
    const auto end =
        start + std::chrono::milliseconds(static_cast<std::int64_t>(options.seconds * 1000));
    // The session processes are forked and start running inside this constructor. Each runs
    // runSession with its own number and the shared end time.
    LoadProcesses sessions(options.clients,
                           [&](int n, const SessionStop& stop, const MeasurementSink& record) {
                               runSession(options, settings, span, n, end, stop, record);
                           });
    // The writer takes over the connection already used to read the span and the source order, so
    // `writing` is empty from here on.
    erpdb::OrderTrafficWriter writer(std::move(writing), source, erpdb::TrafficKeeping::RolledBack);
    LoadOutcome outcome;
    // collect asks whyEnd after every poll and the reason is stored each time. endedEarly
    // therefore holds the reason that stopped the load, or stays empty when the sessions ended on
    // their own.
    sessions.collect([&] {
        outcome.endedEarly = whyEnd(writer, counter);
        return outcome.endedEarly.empty();
    });
    // The writer is stopped only after every session has been reaped, so it writes for the whole
    // load.
    writer.stop();
    outcome.seconds = std::chrono::duration<double>(LoadClock::now() - start).count();
    // A full run's elapsed time includes the wait for the sessions' last statements, so it is
    // capped at the requested length. For example, 10.3 s measured with --seconds 10 counts as 10
    // s for queries per second.
    if (outcome.endedEarly.empty())
        outcome.seconds = std::min(outcome.seconds, options.seconds);
    outcome.writerRounds = writer.rounds();
    outcome.writerError = writer.error();
    LoadFigures figures = loadFiguresOf(sessions.measurements());
    writeLoadReport(options, figures, outcome, counter, out);
    // Any failed statement, a writer failure or an early end gives exit code 1.
    const bool clean =
        figures.errors.empty() && outcome.writerError.empty() && outcome.endedEarly.empty();
    return clean ? 0 : 1;
}
