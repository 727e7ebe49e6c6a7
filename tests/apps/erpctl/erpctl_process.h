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

}  // namespace erpctl_test
