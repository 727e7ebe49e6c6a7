// The order query's reload on the large demo database, company 1: the order list and then the
// line list for one month (December) and for the whole year, by invoicing (F) and by emission
// (E) date. "Oracle" runs the screen's own data code on the translated Oracle statements;
// "HandWritten" runs the same two lists written by hand for SQLite, in the same run, as the
// yardstick. The year cases also run one reload in a fresh process and report its peak memory.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

#include "bench/orders/hand_written_order_lists.h"
#include "erpdb/demo_database.h"
#include "erpdb/role_password.h"
#include "host/data_module.h"
#include "orders/order_query_data.h"
#include "platform/core/date_time.h"
#include "platform/db/database.h"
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
    explicit ScreenLists(const Period& period) : period_(period) {
        module_.Database1.setParams(
            db::ParamList({"SERVER NAME=" + largeDemoFolder().string(), "USER NAME=DEMO"}));
    }
    ListTotals reload() {
        data_.reload();
        return readLists(data_.Q_Pedidos, data_.Q_ItemPedido);
    }

  private:
    Period period_;
    TDataModule_Library module_{
        LibrarySettings::fromFile((largeDemoFolder() / erpdb::settingsFileName).string())};
    OrderQueryData data_{period_};
};

// The hand-written pair on a plain SQLite session of the same folder.
class HandWrittenLists {
  public:
    explicit HandWrittenLists(const Period& period) : period_(period) {
        database_.setDriverName("SQLITE");
        database_.setParams(db::ParamList::fromText("SERVER NAME=" + largeDemoFolder().string() +
                                                    "\r\nUSER NAME=DEMO"));
        database_.open();
        const bool emission = period.kind == "E";
        orders_.setSql(emission ? erpdb_bench::handOrderListByEmission
                                : erpdb_bench::handOrderListByInvoicing);
        lines_.setSql(emission ? erpdb_bench::handLineListByEmission
                               : erpdb_bench::handLineListByInvoicing);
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
double peakMegabytesOfOneReload(const char* way, const std::string& kind) {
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
void runReloads(benchmark::State& state, const char* way) {
    const Period period = periodOf(state);
    Lists lists(period);
    ListTotals totals;
    for (auto _ : state) {
        totals = lists.reload();
    }
    state.counters["orders"] = static_cast<double>(totals.orders);
    state.counters["lines"] = static_cast<double>(totals.lines);
    state.counters["value"] = totals.value;
    if (period.months == 12) {
        state.counters["peak_MB"] = peakMegabytesOfOneReload(way, period.kind);
    }
}

void BM_OrderAndLineListsOracle(benchmark::State& state) {
    runReloads<ScreenLists>(state, "oracle");
}
void BM_OrderAndLineListsHandWritten(benchmark::State& state) {
    runReloads<HandWrittenLists>(state, "hand");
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

// The child of peakMegabytesOfOneReload: one reload of the year, then exit.
int runOneReload(const std::string& way, const std::string& kind) {
    Period period;
    period.kind = kind;
    const ListTotals totals =
        way == "oracle" ? ScreenLists(period).reload() : HandWrittenLists(period).reload();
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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
