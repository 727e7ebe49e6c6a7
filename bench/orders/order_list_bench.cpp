// The order query's reload on the large demo database, company 1: the order list and then the
// line list for one month (December) and for the whole year, by invoicing (F) and by emission
// (E) date. "Oracle" runs the screen's own data code on the translated Oracle statements;
// "HandWritten" runs the same two lists written by hand for SQLite, in the same run, as the
// yardstick. The year cases also run one reload in a fresh process and report its peak memory.
//
// "Server" runs both ways on the same demo in a PostgreSQL database, when ERP_BENCH_POSTGRES
// names one that an administrator may fill (a URI as erpctl demo-db create takes it); the demo
// is made there on first use and kept, its settings beside the folder's. With the test run's
// private server:
//   tests/postgres/private_server.sh start STATE && . STATE/server.env &&
//   ERP_BENCH_POSTGRES="postgresql:///erp_bench?host=$ERP_PG_SOCKET&port=$ERP_PG_PORT&user=$ERP_PG_ADMIN"
//   \ build/bench/bench/orders/order_list_bench
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>

#include "bench/orders/hand_written_order_lists.h"
#include "bench/orders/postgres_spelling.h"
#include "erpdb/demo_database.h"
#include "erpdb/role_password.h"
#include "erpdb/server_demo_database.h"
#include "host/data_module.h"
#include "orders/order_query_data.h"
#include "platform/core/date_time.h"
#include "platform/core/percent_encoding.h"
#include "platform/core/whole_file.h"
#include "platform/db/database.h"
#include "platform/db/oracle/oracle_postgres_dialect.h"
#include "platform/db/postgres/pg_connection.h"
#include "platform/db/query.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kPeakRunOption = "--peak-memory-run";

// The large demo database, built on first use and kept in the temporary folder for later runs.
const fs::path& largeDemoFolder() {
    static const fs::path folder = [] {
        const fs::path path = fs::temp_directory_path() / "erp_large_demo_seed1";
        if (!fs::exists(path / "VORTA_VEN.db")) {
            fs::remove_all(path);
            erpdb::createDemoDatabase(path, erpdb::DemoSize::Large, 1);
        }
        return path;
    }();
    return folder;
}

// Where one engine's copy of the large demo is: what the library's settings name, and what the
// hand-written lists log in with.
struct DemoDatabase {
    std::string driver;      // of the hand-written lists
    std::string serverName;  // the hand-written lists' SERVER NAME
    fs::path settings;       // the library's settings
    std::string librarySettingsServer() const {
        return db::ParamList::fromText(core::readWholeFile(settings, 1024 * 1024))
            .value("SERVER NAME")
            .value_or("");
    }
};

DemoDatabase folderDemo() {
    return {"SQLITE", largeDemoFolder().string(), largeDemoFolder() / erpdb::settingsFileName};
}

// Whether the database holds the demo's orders: settings kept from an earlier run may name a
// server that has gone since.
bool holdsOrders(const std::string& adminUri) {
    try {
        db::postgres::PgConnection connection({adminUri, "", "", ""}, "");
        return connection.run("SELECT 1 FROM \"VORTA_VEN\".\"PEDIDO\" LIMIT 1").rows() == 1;
    } catch (const db::DatabaseError&) {
        return false;
    }
}

// The large demo on the server ERP_BENCH_POSTGRES names; nullopt when it names none.
const std::optional<DemoDatabase>& serverDemo() {
    static const std::optional<DemoDatabase> demo = []() -> std::optional<DemoDatabase> {
        const char* admin = std::getenv("ERP_BENCH_POSTGRES");
        if (!admin || !*admin)
            return std::nullopt;
        const fs::path settings = fs::temp_directory_path() / "erp_large_demo_seed1_server.ini";
        if (!fs::exists(settings) || !holdsOrders(admin)) {
            fs::remove(settings);
            fs::remove(erpdb::passwordFileOf(settings));
            erpdb::createServerDemoDatabase(admin, erpdb::DemoSize::Large, 1, settings);
        }
        // The hand-written lists run with the session settings the library's sessions have.
        const std::string options =
            core::percentEncoded(db::OraclePostgresDialect().sessionOptions());
        const std::string uri(admin);
        return DemoDatabase{
            "POSTGRESQL",
            uri + (uri.find('?') == std::string::npos ? "?" : "&") + "options=" + options,
            settings};
    }();
    return demo;
}

struct Period : OrderFilter {
    std::string kind;
    int months = 12;

    core::Variant companyKey() const override { return 1.0; }
    double clientCode() const override { return 0; }
    core::DateTime firstDay() const override {
        return core::DateTime::fromDate(2026, 12 - months + 1, 1);
    }
    core::DateTime lastDay() const override { return core::DateTime::fromDate(2026, 12, 31); }
    std::string periodKind() const override { return kind; }
};

struct ListTotals {
    size_t orders = 0;
    size_t lines = 0;
    double value = 0;  // sum of the orders' VALOR_TOTAL: both ways must agree
};

// Walks every row of both lists, as the grid does when it builds its rows.
ListTotals readLists(db::Query& orders, db::Query& lines) {
    ListTotals totals{orders.recordCount(), lines.recordCount(), 0};
    db::Field& value = orders.fieldByName("VALOR_TOTAL");
    for (orders.first(); !orders.eof(); orders.next()) {
        totals.value += value.asFloat();
    }
    for (lines.first(); !lines.eof(); lines.next()) {
        benchmark::DoNotOptimize(lines.field(0).value());
    }
    return totals;
}

// The screen's data code on the data module's session, as the command and the screen use it.
class ScreenLists {
  public:
    ScreenLists(const Period& period, const DemoDatabase& demo)
        : period_(period), module_(LibrarySettings::fromFile(demo.settings.string())) {
        module_.Database1.setParams(
            db::ParamList({"SERVER NAME=" + demo.librarySettingsServer(), "USER NAME=DEMO"}));
    }
    ListTotals reload() {
        data_.reload();
        return readLists(data_.Q_Pedidos, data_.Q_ItemPedido);
    }

  private:
    Period period_;
    TDataModule_Library module_;
    OrderQueryData data_{period_};
};

// The hand-written pair on a plain session of the same database, without the dialect.
class HandWrittenLists {
  public:
    HandWrittenLists(const Period& period, const DemoDatabase& demo) : period_(period) {
        database_.setDriverName(demo.driver);
        database_.setParams(db::ParamList({"SERVER NAME=" + demo.serverName}));
        database_.open();
        const bool emission = period.kind == "E";
        const bool server = demo.driver == "POSTGRESQL";
        auto spelled = [server](const std::string& sql) {
            return server ? erpdb_bench::postgresSpelling(sql) : sql;
        };
        orders_.setSql(spelled(emission ? erpdb_bench::handOrderListByEmission
                                        : erpdb_bench::handOrderListByInvoicing));
        lines_.setSql(spelled(emission ? erpdb_bench::handLineListByEmission
                                       : erpdb_bench::handLineListByInvoicing));
    }
    ListTotals reload() {
        orders_.close();
        lines_.close();
        for (db::Query* q : {&orders_, &lines_}) {
            q->paramByName("CODIGO_EMPRESA").setAsFloat(1);
            q->paramByName("CODIGO_CLIENTE").setAsFloat(0);
            q->paramByName("DATA_INI").setAsDateTime(period_.firstDay());
            q->paramByName("DATA_FIM").setAsDateTime(period_.lastDay());
            q->paramByName("USUARIO").setAsString("DEMO");
            q->open();
        }
        return readLists(orders_, lines_);
    }

  private:
    Period period_;
    db::Database database_{"bench_hand_written"};
    db::Query orders_{"bench_hand_written"};
    db::Query lines_{"bench_hand_written"};
};

Period periodOf(const benchmark::State& state) {
    Period p;
    p.kind = state.range(0) ? "E" : "F";
    p.months = static_cast<int>(state.range(1));
    return p;
}

// Runs one year's reload in a fresh process and returns that process's peak resident set.
// The child reports its own VmHWM: the rusage of a spawned child would also count the pages
// of this process, which it shares until it runs the program anew.
double peakMegabytesOfOneReload(const std::string& way, const std::string& kind) {
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string option = kPeakRunOption;
    std::string wayArg = way;
    std::string kindArg = kind;
    char* argv[] = {self.data(), option.data(), wayArg.data(), kindArg.data(), nullptr};
    int out[2];
    if (pipe(out) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string reported;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        reported.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0 || reported.empty()) {
        return -1;
    }
    return std::stod(reported) / 1024.0;
}

// This process's peak resident set in KiB, from the kernel's VmHWM.
std::string peakKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return line.substr(line.find_first_not_of(" \t", 6));
        }
    }
    return "";
}

template <typename Lists>
void runReloads(benchmark::State& state, const std::string& way, bool onServer) {
    const Period period = periodOf(state);
    if (onServer && !serverDemo()) {
        state.SkipWithError("ERP_BENCH_POSTGRES names no PostgreSQL database");
        return;
    }
    Lists lists(period, onServer ? *serverDemo() : folderDemo());
    ListTotals totals;
    for (auto _ : state) {
        totals = lists.reload();
    }
    state.counters["orders"] = static_cast<double>(totals.orders);
    state.counters["lines"] = static_cast<double>(totals.lines);
    state.counters["value"] = totals.value;
    if (period.months == 12) {
        state.counters["peak_MB"] =
            peakMegabytesOfOneReload(way + (onServer ? "-server" : ""), period.kind);
    }
}

void BM_OrderAndLineListsOracle(benchmark::State& state) {
    runReloads<ScreenLists>(state, "oracle", false);
}
void BM_OrderAndLineListsHandWritten(benchmark::State& state) {
    runReloads<HandWrittenLists>(state, "hand", false);
}
void BM_OrderAndLineListsOracleServer(benchmark::State& state) {
    runReloads<ScreenLists>(state, "oracle", true);
}
void BM_OrderAndLineListsHandWrittenServer(benchmark::State& state) {
    runReloads<HandWrittenLists>(state, "hand", true);
}

// Arguments: kind (0 = F, 1 = E), months (1 = December, 12 = the year). Each kind and period
// runs both ways one after the other, so that their ratio comes from the same conditions.
void periods(benchmark::internal::Benchmark* b) {
    b->ArgNames({"kind_E", "months"})->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_OrderAndLineListsOracle)->Apply(periods)->Args({0, 1});
BENCHMARK(BM_OrderAndLineListsHandWritten)->Apply(periods)->Args({0, 1});
BENCHMARK(BM_OrderAndLineListsOracle)->Apply(periods)->Args({0, 12});
BENCHMARK(BM_OrderAndLineListsHandWritten)->Apply(periods)->Args({0, 12});
BENCHMARK(BM_OrderAndLineListsOracle)->Apply(periods)->Args({1, 1});
BENCHMARK(BM_OrderAndLineListsHandWritten)->Apply(periods)->Args({1, 1});
BENCHMARK(BM_OrderAndLineListsOracle)->Apply(periods)->Args({1, 12});
BENCHMARK(BM_OrderAndLineListsHandWritten)->Apply(periods)->Args({1, 12});
BENCHMARK(BM_OrderAndLineListsOracleServer)->Apply(periods)->Args({0, 1});
BENCHMARK(BM_OrderAndLineListsHandWrittenServer)->Apply(periods)->Args({0, 1});
BENCHMARK(BM_OrderAndLineListsOracleServer)->Apply(periods)->Args({0, 12});
BENCHMARK(BM_OrderAndLineListsHandWrittenServer)->Apply(periods)->Args({0, 12});
BENCHMARK(BM_OrderAndLineListsOracleServer)->Apply(periods)->Args({1, 1});
BENCHMARK(BM_OrderAndLineListsHandWrittenServer)->Apply(periods)->Args({1, 1});
BENCHMARK(BM_OrderAndLineListsOracleServer)->Apply(periods)->Args({1, 12});
BENCHMARK(BM_OrderAndLineListsHandWrittenServer)->Apply(periods)->Args({1, 12});

// The child of peakMegabytesOfOneReload: one reload of the year, then exit.
int runOneReload(const std::string& way, const std::string& kind) {
    Period period;
    period.kind = kind;
    const bool onServer = way.size() > 7 && way.substr(way.size() - 7) == "-server";
    const DemoDatabase demo = onServer ? *serverDemo() : folderDemo();
    const ListTotals totals = way.rfind("oracle", 0) == 0 ? ScreenLists(period, demo).reload()
                                                          : HandWrittenLists(period, demo).reload();
    std::cout << peakKilobytes() << std::endl;
    return totals.orders > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], kPeakRunOption) == 0) {
        return runOneReload(argv[2], argv[3]);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    largeDemoFolder();
    serverDemo();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
