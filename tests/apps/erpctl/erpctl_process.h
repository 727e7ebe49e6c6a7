#pragma once

#include <string>
#include <vector>

#include "tests/apps/program_run.h"

namespace erpctl_test {

using ErpctlRun = apps_test::ProgramRun;

// Runs the built erpctl with `args` (the command name first) and waits for it to end.
inline ErpctlRun runErpctl(const std::vector<std::string>& args) {
    return apps_test::runProgram(ERPCTL_EXECUTABLE, args);
}

// Runs the built erpctl with its standard output written to `output`.
inline ErpctlRun runErpctlWritingTo(const std::vector<std::string>& args,
                                    const apps_test::OutputFile& output) {
    return apps_test::runProgramWritingTo(ERPCTL_EXECUTABLE, args, output);
}

// Runs the built erpctl with `args` while `folder` cannot be written.
inline ErpctlRun runErpctlWithReadOnlyFolder(const std::vector<std::string>& args,
                                             const std::string& folder) {
    return apps_test::runProgramWithReadOnlyFolder(ERPCTL_EXECUTABLE, args, folder);
}

}  // namespace erpctl_test
