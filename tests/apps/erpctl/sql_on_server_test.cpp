// erpctl sql on the test run's private server: the ERP's tables are the library role's, which
// --settings enables as the library does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/apps/erpctl/erpctl_process.h"
#include "tests/apps/erpctl/exact_numbers.h"
#include "tests/apps/erpctl/server_demo.h"
#include "tests/platform/core/scratch_folder.h"

namespace erpctl_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCountOrders = "SELECT COUNT(*) N FROM VORTA_VEN.PEDIDO";

class SqlOnServerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        root_ = new core::test::ScratchFolder("erpctl-sql-server");
        server_ = new ServerDemo(root_->path(), "erpctl_sql");
    }
    static void TearDownTestSuite() {
        delete server_;
        delete root_;
    }

    static ErpctlRun sql(const std::vector<std::string>& settings) {
        std::vector<std::string> args = {"sql", "--db", server_->serverName(), "--user", "DEMO"};
        args.insert(args.end(), settings.begin(), settings.end());
        args.push_back(kCountOrders);
        return runErpctl(args);
    }

    static core::test::ScratchFolder* root_;
    static ServerDemo* server_;
};

core::test::ScratchFolder* SqlOnServerTest::root_ = nullptr;
ServerDemo* SqlOnServerTest::server_ = nullptr;

TEST_F(SqlOnServerTest, NumbersKeepEveryDigitInEachFormat) {
    for (const ExactNumbersOutput& expected : exactNumbersOutputs()) {
        SCOPED_TRACE(expected.format);
        const ErpctlRun run = runErpctl({"sql", "--db", server_->serverName(), "--user", "DEMO",
                                         "--format", expected.format, kExactNumbersQuery});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, expected.out);
    }
}

TEST_F(SqlOnServerTest, TheSettingsEnableTheRoleThatReadsTheErpTables) {
    const ErpctlRun without = sql({});
    EXPECT_EQ(without.exitCode, 1);
    EXPECT_NE(without.err.find("ORA-01031"), std::string::npos) << without.err;

    const ErpctlRun with = sql({"--settings", server_->settings().string()});
    EXPECT_EQ(with.exitCode, 0) << with.err;
    EXPECT_EQ(with.out, "N\n" + server_->orderCount() + "\n");
}

TEST_F(SqlOnServerTest, ARolePasswordThatIsNoPlainWordIsRefusedBeforeAnyStatement) {
    const std::string before = server_->orderCount();
    const fs::path planted = *root_ / "planted.ini";
    std::ofstream(planted) << "ROLE PASSWORD=x; DROP TABLE VORTA_VEN.PEDIDO\n";
    fs::permissions(planted, fs::perms::owner_read | fs::perms::owner_write);
    const ErpctlRun run = sql({"--settings", planted.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("ROLE PASSWORD"), std::string::npos) << run.err;
    EXPECT_EQ(server_->orderCount(), before);
}

}  // namespace
}  // namespace erpctl_test
