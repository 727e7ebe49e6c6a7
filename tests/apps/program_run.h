#pragma once

#include <string>
#include <vector>

namespace apps_test {

// What one run of a built program gave.
struct ProgramRun {
    int exitCode = -1;  // -1 when it crashed or did not finish
    std::string out;
    std::string err;
};

// Runs `program` with `args` and waits for it to end.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args);

}  // namespace apps_test
