// Translation time of long statements of every shape that once cost the square of their
// length: 16,000 terms each, translated without the dialect's cache.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "platform/db/oracle/oracle_translator.h"

namespace {

constexpr int terms = 16000;

// Builds head, then term(0) through term(terms - 1) with separator only between neighbours, then
// tail; with three terms, term(i) = n(i) and separator " + ", the middle would be "0 + 1 + 2".
std::string joined(const std::string& head, const std::function<std::string(int)>& term,
                   const std::string& separator, const std::string& tail) {
    std::string out = head;
    for (int i = 0; i < terms; ++i)
        out += (i ? separator : "") + term(i);
    return out + tail;
}

std::string n(int i) {
    return std::to_string(i);
}

// Lists tables T0 to T15999 in FROM and ties each Ti to T(i-1) with a (+) outer-join condition,
// the first after WHERE and the rest after AND; for i = 1 and 2 this gives " WHERE T1.ID(+) =
// T0.ID AND T2.ID(+) = T1.ID".
std::string outerJoinChainStatement() {
    std::string from = "SELECT T0.ID FROM S.T T0";
    std::string where;
    for (int i = 1; i < terms; ++i) {
        from += ", S.T T" + n(i);
        where += (i > 1 ? " AND T" : " WHERE T") + n(i) + ".ID(+) = T" + n(i - 1) + ".ID";
    }
    return from + where;
}

// Built once during static initialization, before any benchmark runs, so building the text is
// never timed; entry i pairs with shapeNames[i].
const std::string shapes[] = {
    outerJoinChainStatement(),
    joined(
        "SELECT ", [](int) { return "SYSDATE"; }, " + 1 + ", " FROM DUAL"),
    joined(
        "SELECT ", [](int i) { return i % 2 ? "1" : "'a' || 'b'"; }, " + ", " FROM DUAL"),
    joined(
        "SELECT ", [](int i) { return n(i); }, " + ", " FROM DUAL"),
    joined(
        "SELECT ", [](int i) { return n(i + 1); }, " * ", " FROM DUAL"),
    joined(
        "SELECT ", [](int i) { return "'" + n(i) + "'"; }, " || ", " FROM DUAL"),
    joined(
        "SELECT 1 FROM S.T WHERE ", [](int i) { return "ID = " + n(i); }, " AND ", ""),
    joined(
        "SELECT 1 FROM S.T WHERE ", [](int i) { return "ID = " + n(i); }, " OR ", ""),
    joined(
        "SELECT 1 FROM S.T WHERE ID IN (", [](int i) { return n(i); }, ", ", ")"),
    joined(
        "SELECT ", [](int i) { return "T.C" + n(i); }, ", ", " FROM S.T T"),
    joined(
        "SELECT CASE", [](int i) { return " WHEN ID = " + n(i) + " THEN " + n(i); }, "",
        " END FROM S.T"),
    joined(
        "SELECT DECODE(ID + 1", [](int i) { return ", :P" + n(i) + ", " + n(i); }, "",
        ") FROM S.T"),
    joined(
        "", [](int i) { return "SELECT " + n(i) + " FROM DUAL"; }, " UNION ALL ", ""),
    joined(
        "SELECT 1 FROM S.T T0", [](int i) { return " JOIN S.T T" + n(i + 1) + " USING (ID)"; }, "",
        ""),
    joined(
        "BEGIN ", [](int i) { return "S.PKG.P(" + n(i) + ");"; }, " ", " END;"),
};

// Must keep the same count and order as shapes, because both are indexed by the same benchmark
// argument.
const char* const shapeNames[] = {
    "outer-join chain", "SYSDATE + 1 + ...", "'a' || 'b' + 1 || ...",
    "1 + 2 + ...",      "1 * 2 * ...",       "'a' || 'b' || ...",
    "AND chain",        "OR chain",          "IN list",
    "select list",      "CASE branches",     "DECODE pairs",
    "UNION ALL",        "JOIN ... USING",    "PL/SQL block of calls",
};

// The argument picks one shape, and it is translated against an empty set of catalogue views.
void BM_TranslateLongStatement(benchmark::State& state) {
    const std::string& sql = shapes[state.range(0)];
    const db::oracle::CatalogueViews views;
    for (auto _ : state)
        benchmark::DoNotOptimize(db::oracle::translateStatement(sql, views));
    state.SetLabel(shapeNames[state.range(0)]);
    state.counters["bytes"] = static_cast<double>(sql.size());
}

// DenseRange registers one case per index, 0 to 14 for the fifteen shapes, so a new shape needs
// only an entry in both arrays.
BENCHMARK(BM_TranslateLongStatement)
    ->DenseRange(0, static_cast<int>(std::size(shapes)) - 1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
