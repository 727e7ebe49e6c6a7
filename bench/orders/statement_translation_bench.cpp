/*
 * Times the translation of the order query's emission-date order list in two ways: a direct
 * translateStatement call with two catalogue views on every pass, and repeat calls to one
 * OracleDialect after it has already translated the same text once.
 */
#include <benchmark/benchmark.h>

#include "orders/order_statements.h"
#include "platform/db/oracle/oracle_dialect.h"
#include "platform/db/oracle/oracle_translator.h"

namespace {

// The largest statement of the order query: the emission-date order list.
const std::string& largestStatement() {
    return kPedidoEmissaoSql;
}

void BM_TranslateLargestOrderStatementUncached(benchmark::State& state) {
    const db::oracle::CatalogueViews views = {{"VORTA.EMPRESAS_PERMITIDAS", ""},
                                              {"VORTA_VEN.RELATORIO_VENDA", ""}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(db::oracle::translateStatement(largestStatement(), views));
    }
    state.counters["chars"] = static_cast<double>(largestStatement().size());
}

void BM_TranslateLargestOrderStatementCached(benchmark::State& state) {
    db::OracleDialect dialect;
    // This untimed first call means the loop below measures only repeat translations of text the
    // dialect has already seen.
    dialect.translate(largestStatement());
    for (auto _ : state) {
        benchmark::DoNotOptimize(dialect.translate(largestStatement()));
    }
}

BENCHMARK(BM_TranslateLargestOrderStatementUncached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TranslateLargestOrderStatementCached)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
