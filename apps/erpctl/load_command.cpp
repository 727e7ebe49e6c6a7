// erpctl load: workstations reading one database at once while one more writes orders.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "apps/erpctl/commands.h"
#include "apps/erpctl/library_settings_for.h"
#include "erpdb/demo_reference_data.h"
#include "erpdb/order_traffic.h"
#include "framework/shared_routines.h"
#include "host/data_module.h"
#include "orders/client_search_statement.h"
#include "orders/order_query_data.h"
#include "platform/core/errors.h"
#include "platform/core/number_format.h"
#include "platform/db/postgres/pg_connection.h"
#include "platform/db/postgres/server_uri.h"

const char* const kLoadUsage =
    "usage: erpctl load --db DIR|URI [--settings FILE] [--writer URI] --clients N --seconds S\n"
    "                   [--think SECONDS] [--seed N]\n"
    "Runs N sessions at once on the database, each in a process of its own with its own\n"
    "connection and ERP user (the demo's users in turn), doing what a user of the order query\n"
    "does: the company list, the orders of a random month by invoicing or emission date with\n"
    "their lines, client look-ups and client word searches; one more session inserts, changes\n"
    "and removes orders and their lines the whole time. After S seconds it prints the queries\n"
    "per second, the latency of each kind (median, 95th and 99th percentile), the errors and\n"
    "the most connections the server held. Sessions act back to back, which measures what\n"
    "the machine can serve; --think gives each session a pause between actions, drawn at\n"
    "random around SECONDS on average, as people reading the screen make. A folder's writer\n"
    "writes its order file; on a server the writer logs in with --writer URI, a login that\n"
    "may write the order tables.\n"
    "Exits with 1 when any statement failed.\n";

namespace {

using Clock = std::chrono::steady_clock;

struct UsageError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// More sessions than this would measure the machine's process table, not the database.
constexpr int kMostClients = 256;

struct LoadOptions {
    std::string database;
    std::string settings;
    std::string writer;
    int clients = 0;
    double seconds = 0;
    double think = 0;  // mean pause between a session's actions, in seconds
    std::uint64_t seed = 1;
};

// A number of `option` from 1 (or from 0, when `zeroAllowed`) to `most`.
double numberOption(const std::string& option, const std::string& value, bool zeroAllowed,
                    double most) {
    const auto n = core::parseFloat(value);
    if (!n || !(zeroAllowed ? *n >= 0 : *n > 0) || *n > most) {
        throw UsageError(option + " takes a number from " + (zeroAllowed ? "0" : "1") + " to " +
                         core::formatGeneral(most));
    }
    return *n;
}

LoadOptions parse(const CommandArgs& args) {
    LoadOptions o;
    std::map<std::string, std::string> given;
    for (size_t i = 0; i < args.size(); ++i) {
        static const char* const valued[] = {"--db",      "--settings", "--writer", "--clients",
                                             "--seconds", "--think",    "--seed"};
        if (std::find(std::begin(valued), std::end(valued), args[i]) == std::end(valued))
            throw UsageError("unknown option '" + args[i] + "'");
        if (i + 1 >= args.size())
            throw UsageError(args[i] + " needs a value");
        given[args[i]] = args[i + 1];
        ++i;
    }
    for (const char* required : {"--db", "--clients", "--seconds"}) {
        if (!given.count(required))
            throw UsageError(std::string(required) + " is required");
    }
    o.database = given["--db"];
    o.settings = given["--settings"];
    o.writer = given["--writer"];
    const double clients = numberOption("--clients", given["--clients"], false, kMostClients);
    if (clients != std::floor(clients))
        throw UsageError("--clients takes a whole number");
    o.clients = static_cast<int>(clients);
    o.seconds = numberOption("--seconds", given["--seconds"], false, 3600);
    if (given.count("--think"))
        o.think = numberOption("--think", given["--think"], true, 600);
    if (given.count("--seed"))
        o.seed = static_cast<std::uint64_t>(numberOption("--seed", given["--seed"], false, 1e9));
    if (db::postgres::isServerUri(o.database) && o.writer.empty())
        throw UsageError("a server's orders are written through --writer URI");
    if (!db::postgres::isServerUri(o.database) && !o.writer.empty())
        throw UsageError("--writer is for a server; a folder's writer writes its order file");
    return o;
}

// ---- one session -----------------------------------------------------------------------------

struct RandomFilter : OrderFilter {
    double company = 1;
    core::DateTime from;
    core::DateTime to;
    std::string kind = "F";

    core::Variant companyKey() const override { return company; }
    double clientCode() const override { return 0; }
    core::DateTime firstDay() const override { return from; }
    core::DateTime lastDay() const override { return to; }
    std::string periodKind() const override { return kind; }
};

// The span of emission dates the sessions choose their months from.
struct DemoSpan {
    core::DateTime first;
    core::DateTime last;
    int clients = 1;
};

const std::vector<const char*>& searchWords() {
    static const std::vector<const char*> words = {"PADARIA", "MERCADO", "COMERCIO", "SILVA",
                                                   "SANTOS",  "LTDA",    "EMPORIO",  "DISTRIB"};
    return words;
}

// What a session measured, one line per statement: "KIND MICROSECONDS" or "error KIND TEXT".
class Session {
  public:
    Session(const LoadOptions& options, const LibrarySettings& settings, const DemoSpan& span,
            int number)
        : module_(settings),
          span_(span),
          think_(options.think),
          random_(options.seed * 1000 + number) {
        const std::vector<std::string>& users = erpdb::demoUsers();
        module_.Database1.setParams(
            hostParamsFor(options.database, users[number % users.size()], 1, settings));
    }

    std::string run(Clock::time_point end) {
        std::ostringstream out;
        measure(out, "connect", [&] { module_.Database1.open(); });
        while (Clock::now() < end) {
            pause(end);
            if (Clock::now() >= end)
                break;
            const int dice = std::uniform_int_distribution<int>(0, 99)(random_);
            if (dice < 50) {
                measure(out, "orders-month", [&] { ordersOfAMonth(); });
            } else if (dice < 65) {
                measure(out, "companies", [&] { data_.openCompanies(); });
            } else if (dice < 85) {
                measure(out, "client-lookup", [&] { clientLookup(); });
            } else {
                measure(out, "word-search", [&] { wordSearch(); });
            }
        }
        return out.str();
    }

  private:
    // A person reads what the screen shows before the next action; pauses drawn from an
    // exponential distribution keep the sessions from acting in step.
    void pause(Clock::time_point end) {
        if (think_ <= 0)
            return;
        const double seconds = std::exponential_distribution<double>(1 / think_)(random_);
        const auto until =
            Clock::now() + std::chrono::microseconds(static_cast<std::int64_t>(seconds * 1e6));
        std::this_thread::sleep_until(std::min(until, end));
    }

    template <class Action>
    void measure(std::ostream& out, const char* kind, Action action) {
        const auto start = Clock::now();
        try {
            action();
        } catch (const std::exception& e) {
            std::string text = e.what();
            std::replace(text.begin(), text.end(), '\n', ' ');
            out << "error " << kind << " " << text << "\n";
            return;
        }
        out << kind << " "
            << std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count()
            << "\n";
    }

    void ordersOfAMonth() {
        const double span = std::max(0.0, span_.last.days() - span_.first.days() - 30);
        const double start = span_.first.days() +
                             std::floor(std::uniform_real_distribution<double>(0, span)(random_));
        filter_.company = std::uniform_int_distribution<int>(1, 2)(random_);
        filter_.kind = std::uniform_int_distribution<int>(0, 1)(random_) ? "E" : "F";
        filter_.from = core::DateTime(start);
        filter_.to = core::DateTime(start + 30);
        data_.reload();
    }

    void clientLookup() {
        const int client = std::uniform_int_distribution<int>(1, span_.clients)(random_);
        BuscaValorCampo("VORTA_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", "",
                        std::int64_t{client});
    }

    void wordSearch() {
        const auto& words = searchWords();
        const char* word =
            words[std::uniform_int_distribution<size_t>(0, words.size() - 1)(random_)];
        const bool prefix = std::uniform_int_distribution<int>(0, 1)(random_) == 1;
        db::Query query("Data_Base");
        query.setSql(clientSearchStatement("Razão Social", word, search::CaseMode::Maiusculas,
                                           prefix ? "Iniciado" : "Contendo", "Razão Social"));
        query.open();
    }

    TDataModule_Library module_;
    DemoSpan span_;
    double think_;
    std::mt19937_64 random_;
    RandomFilter filter_;
    OrderQueryData data_{filter_};
};

// ---- the run ---------------------------------------------------------------------------------

void writeAll(int fd, const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n <= 0)
            return;
        at += static_cast<size_t>(n);
    }
}

struct Child {
    pid_t pid = -1;
    int fd = -1;
    std::string output;
};

// Starts the sessions, each in a process of its own, with a pipe to hand back what it measured.
std::vector<Child> startSessions(const LoadOptions& options, const LibrarySettings& settings,
                                 const DemoSpan& span, Clock::time_point end) {
    std::vector<Child> children;
    for (int n = 0; n < options.clients; ++n) {
        int fds[2];
        if (::pipe(fds) != 0)
            throw core::Error(std::string("Cannot make a pipe: ") + std::strerror(errno));
        const pid_t pid = ::fork();
        if (pid < 0)
            throw core::Error(std::string("Cannot start a session: ") + std::strerror(errno));
        if (pid == 0) {
            ::close(fds[0]);
            for (const Child& c : children)
                ::close(c.fd);
            std::string report;
            try {
                report = Session(options, settings, span, n).run(end);
            } catch (const std::exception& e) {
                report = std::string("error session ") + e.what() + "\n";
            }
            writeAll(fds[1], report);
            ::_exit(0);
        }
        ::close(fds[1]);
        children.push_back({pid, fds[0], {}});
    }
    return children;
}

// The server's own count of connections to the database, through a connection of its own.
class ConnectionCounter {
  public:
    explicit ConnectionCounter(const std::string& writerUri) {
        if (!writerUri.empty())
            connection_.emplace(db::postgres::Login{writerUri, "", "", ""}, "");
    }
    void sample() {
        if (!connection_)
            return;
        const db::postgres::Result r = connection_->run(
            "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
            "AND backend_type = 'client backend'");
        peak_ = std::max(peak_, std::stoi(std::string(r.text(0, 0))));
    }
    bool counts() const { return connection_.has_value(); }
    int peak() const { return peak_; }

  private:
    std::optional<db::postgres::PgConnection> connection_;
    int peak_ = 0;
};

void collect(std::vector<Child>& children, ConnectionCounter& counter) {
    size_t open = children.size();
    while (open > 0) {
        std::vector<pollfd> fds;
        for (const Child& c : children) {
            if (c.fd >= 0)
                fds.push_back({c.fd, POLLIN, 0});
        }
        ::poll(fds.data(), fds.size(), 200);
        counter.sample();
        for (Child& c : children) {
            if (c.fd < 0)
                continue;
            pollfd probe{c.fd, POLLIN, 0};
            if (::poll(&probe, 1, 0) <= 0)
                continue;
            char buffer[65536];
            const ssize_t n = ::read(c.fd, buffer, sizeof buffer);
            if (n > 0) {
                c.output.append(buffer, static_cast<size_t>(n));
            } else {
                ::close(c.fd);
                c.fd = -1;
                --open;
            }
        }
    }
    for (Child& c : children) {
        int status = 0;
        ::waitpid(c.pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            c.output += "error session the session's process ended abnormally\n";
    }
}

struct Figures {
    std::map<std::string, std::vector<double>> latencies;  // milliseconds, by kind
    std::map<std::string, int> errors;                     // by kind
    std::vector<std::string> firstErrors;
};

Figures figuresOf(const std::vector<Child>& children) {
    Figures f;
    for (const Child& c : children) {
        std::istringstream lines(c.output);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string kind;
            words >> kind;
            if (kind == "error") {
                std::string what;
                words >> what;
                ++f.errors[what];
                if (f.firstErrors.size() < 5)
                    f.firstErrors.push_back(line.substr(6));
                continue;
            }
            double micros = 0;
            words >> micros;
            f.latencies[kind].push_back(micros / 1000.0);
        }
    }
    return f;
}

double percentile(std::vector<double>& values, double p) {
    const size_t rank = static_cast<size_t>(std::ceil(p / 100.0 * values.size()));
    std::nth_element(values.begin(), values.begin() + (rank - 1), values.end());
    return values[rank - 1];
}

DemoSpan spanOf(erpdb::OrderTrafficConnection& connection) {
    const auto date = [&](const std::string& sql) {
        const auto d = core::DateTime::parseSortable(connection.value(sql).substr(0, 10));
        if (!d)
            throw core::Error("The database holds no orders to read");
        return *d;
    };
    DemoSpan span{date("SELECT MIN(\"DATA_EMISSAO\") FROM \"VORTA_VEN\".\"PEDIDO\""),
                  date("SELECT MAX(\"DATA_EMISSAO\") FROM \"VORTA_VEN\".\"PEDIDO\""), 1};
    return span;
}

void report(const LoadOptions& options, Figures& f, const erpdb::OrderTrafficWriter& writer,
            const ConnectionCounter& counter, std::ostream& out) {
    out << "sessions: " << options.clients << " readers and 1 writer for "
        << core::formatGeneral(options.seconds) << " s"
        << (options.think > 0 ? ", pausing " + core::formatGeneral(options.think) +
                                    " s on average between actions,"
                              : "")
        << " on "
        << (db::postgres::isServerUri(options.database) ? "PostgreSQL" : "the database folder")
        << "\n";
    size_t queries = 0;
    for (const auto& [kind, values] : f.latencies) {
        if (kind != "connect")
            queries += values.size();
    }
    out << std::fixed << std::setprecision(1);
    out << "queries per second: " << queries / options.seconds << "\n";
    out << "kind            count     p50 ms     p95 ms     p99 ms\n";
    for (auto& [kind, values] : f.latencies) {
        out << std::left << std::setw(14) << kind << std::right << std::setw(7) << values.size()
            << std::setw(11) << percentile(values, 50) << std::setw(11) << percentile(values, 95)
            << std::setw(11) << percentile(values, 99) << "\n";
    }
    int errors = 0;
    for (const auto& [kind, n] : f.errors)
        errors += n;
    out << "errors: " << errors << "\n";
    for (const std::string& e : f.firstErrors)
        out << "  " << e << "\n";
    out << "orders written: " << writer.rounds() << " rounds of insert, reprice and removal\n";
    if (!writer.error().empty())
        out << "writer failed: " << writer.error() << "\n";
    if (counter.counts())
        out << "server's peak connections: " << counter.peak() << "\n";
    else
        out << "connections: " << options.clients + 1 << " (the folder has no server to ask)\n";
}

}  // namespace

int runLoadCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
    LoadOptions options;
    try {
        options = parse(args);
    } catch (const UsageError& e) {
        err << "erpctl load: " << e.what() << "\n" << kLoadUsage;
        return 2;
    }
    const LibrarySettings settings = librarySettingsFor(options.database, options.settings);
    std::unique_ptr<erpdb::OrderTrafficConnection> writing =
        options.writer.empty() ? erpdb::OrderTrafficConnection::toFolder(options.database)
                               : erpdb::OrderTrafficConnection::toServer(options.writer);
    DemoSpan span = spanOf(*writing);
    span.clients = std::stoi(
        "0" + writing->value("SELECT MAX(\"CODIGO_CLIENTE\") FROM \"VORTA_VEN\".\"PEDIDO\""));
    const std::int64_t source = erpdb::trafficSourceOrder(*writing);
    if (source == 0)
        throw core::Error("The database holds no order the writer can copy");
    ConnectionCounter counter(options.writer);

    out.flush();
    const auto end =
        Clock::now() + std::chrono::milliseconds(static_cast<std::int64_t>(options.seconds * 1000));
    std::vector<Child> children = startSessions(options, settings, span, end);
    erpdb::OrderTrafficWriter writer(std::move(writing), source);
    collect(children, counter);
    writer.stop();
    Figures figures = figuresOf(children);
    report(options, figures, writer, counter, out);
    const bool clean = figures.errors.empty() && writer.error().empty();
    return clean ? 0 : 1;
}
