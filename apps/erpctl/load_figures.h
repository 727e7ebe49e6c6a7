#pragma once

#include <map>
#include <string>
#include <vector>

// What the sessions of a load measured, gathered by kind of statement.
struct LoadFigures {
    std::map<std::string, std::vector<double>> latencies;  // milliseconds, by kind
    std::map<std::string, int> errors;                     // by kind
    std::vector<std::string> firstErrors;

    int errorCount() const;
    // Statements other than the connections' own.
    size_t queryCount() const;
};

// The figures of the sessions' lines, "KIND MICROSECONDS" or "error KIND TEXT".
LoadFigures loadFiguresOf(const std::vector<std::string>& lines);

// The value at or below which `p` percent of `values` lie (nearest rank); `values` is
// reordered and holds at least one value.
double percentile(std::vector<double>& values, double p);
