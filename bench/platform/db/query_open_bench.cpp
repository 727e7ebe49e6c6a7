// Opening a query of 1,000,000 rows x 10 mixed columns through the engine, against a bare
// sqlite3_step loop that reads the same values from the same file, in one run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/db/database.h"
#include "platform/db/query.h"

namespace {

constexpr int kRows = 1'000'000;
constexpr const char* kSelect =
    "select id, qty, price, name, city, created, due, note, flag, code from BENCH.t";

// Makes a fresh temporary folder holding BENCH.db, whose table t has a million rows mixing
// integers, decimals, text with non-ASCII characters, dates stored as text and NULLs: due is NULL
// on every third row and note on every even one. The destructor deletes the whole folder.
struct Fixture {
    std::filesystem::path folder;
    std::string file;

    Fixture() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "erpdb-bench-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX of the pattern in place, so the string must be writable, and
        // afterwards it holds the folder's real name.
        if (!mkdtemp(pattern.data())) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        folder = pattern;
        file = (folder / "BENCH.db").string();
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        // The recursive CTE counts i from 1 to 1000000, which must match kRows, the figure both
        // benchmarks report.
        const char* sql = R"sql(
            CREATE TABLE t (id INTEGER, qty INTEGER, price NUMBER, name VARCHAR2(40),
                            city VARCHAR2(30), created DATE, due DATE, note VARCHAR2(60),
                            flag VARCHAR2(1), code INTEGER);
            WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000)
            INSERT INTO t SELECT i, i % 97, i * 1.25, 'Cliente ' || i, 'São Paulo',
                   '2026-01-01 00:00:00', CASE WHEN i % 3 = 0 THEN NULL
                                               ELSE '2026-02-01 12:00:00' END,
                   CASE WHEN i % 2 = 0 THEN NULL ELSE 'observação do pedido ' || i END,
                   'A', i % 1000 FROM n;
        )sql";
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db));
        }
        sqlite3_close(db);
    }
    ~Fixture() { std::filesystem::remove_all(folder); }
};

// A function-local static: the file is built once, by the first benchmark that calls this before
// its timed loop, and removed at program exit.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_BareSqliteStepLoop(benchmark::State& state) {
    sqlite3* db = nullptr;
    // Attaches the fixture file to an empty in-memory database under the schema name BENCH, so
    // that kSelect's BENCH.t names the file's table.
    sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    const std::string attach = "ATTACH DATABASE '" + fixture().file + "' AS BENCH";
    sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        // Each pass prepares and finalizes its own statement, so every pass starts again from the
        // first row.
        sqlite3_prepare_v2(db, kSelect, -1, &stmt, nullptr);
        double numbers = 0;
        size_t bytes = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < 10; ++c) {
                // Reads each column by its stored type. NULLs fall to default and are skipped.
                // Numbers are summed and text lengths counted, so the reads cannot be dropped.
                switch (sqlite3_column_type(stmt, c)) {
                    case SQLITE_INTEGER: numbers += sqlite3_column_int64(stmt, c); break;
                    case SQLITE_FLOAT: numbers += sqlite3_column_double(stmt, c); break;
                    case SQLITE_TEXT:
                        benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
                        bytes += sqlite3_column_bytes(stmt, c);
                        break;
                    default: break;
                }
            }
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(numbers);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_close(db);
    // A fixed label of kRows, not a count read back from the result.
    state.counters["rows"] = kRows;
}

void BM_EngineQueryOpen(benchmark::State& state) {
    db::Database database("BenchDb");
    database.setParams(db::ParamList({"SERVER NAME=" + fixture().folder.string()}));
    db::Query query("BenchDb");
    query.setSql(kSelect);
    for (auto _ : state) {
        // Opening and closing on every pass reruns the full million-row select each time, and
        // recordCount keeps the opened result in use.
        query.open();
        benchmark::DoNotOptimize(query.recordCount());
        query.close();
    }
    state.counters["rows"] = kRows;
}

// Both run exactly five iterations, so the two sides are averaged over the same number of full
// passes.
BENCHMARK(BM_BareSqliteStepLoop)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EngineQueryOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
