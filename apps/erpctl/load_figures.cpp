/*
 * Turns the text lines sent back by the session processes into per-kind latency lists and error
 * counts. It also computes the nearest-rank percentiles that the report prints.
 */
#include "apps/erpctl/load_figures.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// Only the first five error lines are kept word for word; later ones are only counted.
constexpr size_t kErrorsShown = 5;

}  // namespace

int LoadFigures::errorCount() const {
    int n = 0;
    for (const auto& [kind, count] : errors)
        n += count;
    return n;
}

size_t LoadFigures::queryCount() const {
    size_t n = 0;
    for (const auto& [kind, values] : latencies) {
        // Connection times are measured but are not queries, so they are left out of the
        // throughput.
        if (kind != "connect")
            n += values.size();
    }
    return n;
}

LoadFigures loadFiguresOf(const std::vector<std::string>& lines) {
    LoadFigures f;
    for (const std::string& line : lines) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "error") {
            std::string what;
            words >> what;
            ++f.errors[what];
            if (f.firstErrors.size() < kErrorsShown)
                f.firstErrors.push_back(line.substr(6));
            continue;
        }
        double micros = 0;
        // A line without a number leaves micros at 0, and it is recorded as a 0 ms latency.
        words >> micros;
        f.latencies[kind].push_back(micros / 1000.0);
    }
    return f;
}

double percentile(std::vector<double>& values, double p) {
    // Nearest rank: with 10 values, p50 gives rank ceil(5) = 5 and p99 gives ceil(9.9) = 10. A p
    // small enough to give rank 0 is raised to rank 1.
    const size_t rank =
        std::max<size_t>(1, static_cast<size_t>(std::ceil(p / 100.0 * values.size())));
    // nth_element places only the ranked value where a full sort would put it. The vector is left
    // partly reordered, and each later call reorders it again.
    std::nth_element(values.begin(), values.begin() + (rank - 1), values.end());
    return values[rank - 1];
}
