// Reading 1,000,000 numbers of the server's text form into a result, as the server's driver
// reads a NUMERIC column: through appendNumberText, which keeps the digits of a number beyond a
// double, against parsing each as a double and appending that, in one run.
#include <benchmark/benchmark.h>

#include <charconv>
#include <string>
#include <vector>

#include "platform/db/result_set.h"

namespace {

constexpr int kCells = 1'000'000;

// Prices, quantities and discounts as an order list's columns hold them.
const std::vector<std::string>& texts() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> out;
        out.reserve(kCells);
        for (int i = 0; i < kCells; ++i) {
            switch (i % 4) {
                case 0:
                    out.push_back(std::to_string(i) + "." + std::to_string(i % 100));
                    break;
                case 1:
                    out.push_back(std::to_string(i % 97));
                    break;
                case 2:
                    out.push_back("-0." + std::to_string(i % 1000));
                    break;
                default:
                    out.push_back(std::to_string(i * 37) + ".125");
                    break;
            }
        }
        return out;
    }();
    return all;
}

void BM_ParseAsDoubleAndAppend(benchmark::State& state) {
    for (auto _ : state) {
        db::ResultSet rows({{"N", db::FieldType::Float}});
        for (const std::string& text : texts()) {
            double v = 0;
            std::from_chars(text.data(), text.data() + text.size(), v);
            rows.appendReal(v);
        }
        benchmark::DoNotOptimize(rows.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_ParseAsDoubleAndAppend)->Unit(benchmark::kMillisecond);

void BM_AppendNumberText(benchmark::State& state) {
    for (auto _ : state) {
        db::ResultSet rows({{"N", db::FieldType::Float}});
        for (const std::string& text : texts())
            rows.appendNumberText(text);
        benchmark::DoNotOptimize(rows.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_AppendNumberText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
