#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace apps_test {

// What one run of a built program gave.
struct ProgramRun {
    int exitCode = -1;  // -1 when it crashed or did not finish
    std::string out;
    std::string err;
};

// Environment variables to set for a run, or to remove (nullopt).
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

// Runs `program` with `args` and waits for it to end.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      const EnvironmentChanges& environment = {});

}  // namespace apps_test
