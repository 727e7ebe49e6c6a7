#pragma once

#include <sys/types.h>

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

// Where a run's standard output goes instead of back to the test: a file or device such as
// /dev/full, which the program may fill only up to `sizeLimit` bytes (writes beyond it fail
// with EFBIG, as on a disk that fills).
struct OutputFile {
    std::string path;
    std::optional<off_t> sizeLimit;
};

// Runs `program` with `args`, its standard output written to `output`, and waits for it to end.
ProgramRun runProgramWritingTo(const std::string& program, const std::vector<std::string>& args,
                               const OutputFile& output);

// Runs `program` with `args` while `folder` cannot be written: mounted read-only in a mount
// namespace of the program's own when the test runs as root, whom file modes do not stop, else
// with the write permissions of the folder and its files taken away for the run.
ProgramRun runProgramWithReadOnlyFolder(const std::string& program,
                                        const std::vector<std::string>& args,
                                        const std::string& folder);

}  // namespace apps_test
