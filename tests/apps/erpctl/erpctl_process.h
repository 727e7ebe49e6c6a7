#pragma once

#include <string>
#include <vector>

namespace erpctl_test {

// What one run of the built erpctl gave.
struct ErpctlRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs erpctl with `args` (the command name first) and waits for it to end.
ErpctlRun runErpctl(const std::vector<std::string>& args);

}  // namespace erpctl_test
