// erpctl given a server name that libpq cannot read, the password in it: every command that
// takes a server refuses it without showing the password.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/apps/erpctl/erpctl_process.h"
#include "tests/platform/core/scratch_folder.h"

namespace erpctl_test {
namespace {

namespace fs = std::filesystem;

TEST(ServerNameSecretTest, AnUnreadableServerNameIsRefusedWithoutItsPassword) {
    const std::string uri = "postgresql://DEMO:Se%ZZcretXYZ@127.0.0.1:1/erp";
    const core::test::ScratchFolder folder("erpctl-secret");
    const fs::path settings = folder / "settings.ini";
    const std::vector<std::vector<std::string>> commands = {
        {"demo-db", "create", uri, "--size", "small", "--settings", settings.string()},
        {"demo-db", "today", uri},
        {"sql", "--db", uri, "--user", "DEMO", "select 1 x from dual"},
        {"load", "--db", uri, "--writer", uri, "--clients", "1", "--seconds", "1"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const ErpctlRun run = runErpctl(args);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find("not a valid PostgreSQL URI: invalid percent-encoded token"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("cretXYZ"), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("cretXYZ"), std::string::npos) << run.out;
    }
    EXPECT_FALSE(fs::exists(settings));
}

}  // namespace
}  // namespace erpctl_test
