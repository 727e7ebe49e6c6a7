#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/orders/hand_written_order_lists.h"
#include "erpdb/demo_database.h"
#include "platform/core/date_time.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "orders/order_statements.h"

namespace {

namespace fs = std::filesystem;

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

db::Database& database(const char* driver) {
    static std::map<std::string, std::unique_ptr<db::Database>> databases;
    auto& db = databases[driver];
    if (!db) {
        db = std::make_unique<db::Database>(std::string("bench_") + driver);
        db->setDriverName(driver);
        db->setParams(db::ParamList::fromText("SERVER NAME=" + largeDemoFolder().string() +
                                              "\r\nUSER NAME=DEMO"));
        db->open();
    }
    return *db;
}

// Opens one order list for company 1 over a period and reads every row.
void runOrderList(benchmark::State& state, const char* driver, const std::string& sql, int months) {
    db::Query query(database(driver).name());
    query.setSql(sql);
    size_t rows = 0;
    for (auto _ : state) {
        query.close();
        query.paramByName("CODIGO_EMPRESA").setAsFloat(1);
        query.paramByName("CODIGO_CLIENTE").setAsFloat(0);
        query.paramByName("DATA_INI")
            .setAsDateTime(core::DateTime::fromDate(2026, 12 - months + 1, 1));
        query.paramByName("DATA_FIM").setAsDateTime(core::DateTime::fromDate(2026, 12, 31));
        if (query.params().find("USUARIO"))
            query.paramByName("USUARIO").setAsString("DEMO");
        query.open();
        rows = query.recordCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_OrderListByEmissionOracle(benchmark::State& state) {
    runOrderList(state, "ORACLE", kPedidoEmissaoSql,
                 static_cast<int>(state.range(0)));
}
void BM_OrderListByEmissionHandWritten(benchmark::State& state) {
    runOrderList(state, "SQLITE", erpdb_bench::handOrderListByEmission,
                 static_cast<int>(state.range(0)));
}
void BM_OrderListByInvoicingOracle(benchmark::State& state) {
    runOrderList(state, "ORACLE", kPedidoFaturamentoSql,
                 static_cast<int>(state.range(0)));
}
void BM_OrderListByInvoicingHandWritten(benchmark::State& state) {
    runOrderList(state, "SQLITE", erpdb_bench::handOrderListByInvoicing,
                 static_cast<int>(state.range(0)));
}

// One month (December) and the whole year.
BENCHMARK(BM_OrderListByEmissionOracle)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderListByEmissionHandWritten)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderListByInvoicingOracle)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderListByInvoicingHandWritten)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
