// erpctl's help, which its manual page is made from: every command's usage at once, or one
// command's, the same text a usage error of that command prints.
#include <gtest/gtest.h>

#include "tests/apps/erpctl/erpctl_process.h"

namespace erpctl_test {
namespace {

// Each must print its own usage under --help and be listed when no command is given.
const std::vector<std::string> kCommands = {"demo-db", "sql", "orders", "soap", "pix", "load"};

// With no newline, npos as the count keeps the whole text.
std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

TEST(ErpctlHelpTest, HelpGivesEveryCommandsUsageAndACommandsHelpTheUsageItsErrorsPrint) {
    const ErpctlRun all = runErpctl({"--help"});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    for (const std::string& command : kCommands) {
        const ErpctlRun own = runErpctl({command, "--help"});
        ASSERT_EQ(own.exitCode, 0) << command << ": " << own.err;
        EXPECT_EQ(own.err, "") << command;
        const std::string usage = firstLine(own.out);
        // rfind at position 0 checks that the usage starts with this prefix.
        EXPECT_EQ(usage.rfind("usage: erpctl " + command, 0), 0u) << command << ": " << usage;
        // erpctl --help lists each command as a heading line, then its usage indented two spaces.
        EXPECT_NE(all.out.find("\nerpctl " + command + ":\n  " + usage + "\n"), std::string::npos)
            << command << " in erpctl --help:\n"
            << all.out;

        const ErpctlRun wrong = runErpctl({command, "--no-such-option"});
        EXPECT_EQ(wrong.exitCode, 2) << command << ": " << wrong.err;
        // A usage error prints the command's whole help text on stderr.
        EXPECT_NE(wrong.err.find(own.out), std::string::npos) << command << ": " << wrong.err;
    }
}

TEST(ErpctlHelpTest, NoCommandListsTheCommandsAndExitsTwo) {
    const ErpctlRun run = runErpctl({});
    EXPECT_EQ(run.exitCode, 2);
    for (const std::string& command : kCommands) {
        // Each name is listed on its own line after two blanks and before two more.
        EXPECT_NE(run.err.find("\n  " + command + "  "), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace erpctl_test
