// erpctl sql on the test run's private server: the ERP's tables are the library role's, which
// --settings enables as the library does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "erpdb/order_traffic.h"
#include "erpdb/server_demo_database.h"
#include "platform/core/whole_file.h"
#include "platform/db/param_list.h"
#include "tests/apps/erpctl/erpctl_process.h"
#include "tests/postgres/private_server.h"

namespace erpctl_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCountOrders = "SELECT COUNT(*) N FROM VORTA_VEN.PEDIDO";

class SqlOnServerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        root_ = new fs::path(fs::temp_directory_path() /
                             ("erpctl_sql_server_" + std::to_string(::getpid())));
        fs::remove_all(*root_);
        fs::create_directories(*root_);
        server_ = new pg_test::ScratchDatabase("erpctl_sql");
        erpdb::createServerDemoDatabase(pg_test::adminUri(server_->name()), erpdb::DemoSize::Small,
                                        3, settings());
    }
    static void TearDownTestSuite() {
        delete server_;
        fs::remove_all(*root_);
        delete root_;
    }

    static fs::path settings() { return *root_ / "server.ini"; }
    static std::string serverName() {
        return db::ParamList::fromText(core::readWholeFile(settings().string(), 1 << 20))
            .value("SERVER NAME")
            .value_or("");
    }
    static std::string orderCount() {
        return erpdb::OrderTrafficConnection::toServer(pg_test::adminUri(server_->name()))
            ->value("SELECT COUNT(*) FROM \"VORTA_VEN\".\"PEDIDO\"");
    }

    static fs::path* root_;
    static pg_test::ScratchDatabase* server_;
};

fs::path* SqlOnServerTest::root_ = nullptr;
pg_test::ScratchDatabase* SqlOnServerTest::server_ = nullptr;

TEST_F(SqlOnServerTest, TheSettingsEnableTheRoleThatReadsTheErpTables) {
    const ErpctlRun without =
        runErpctl({"sql", "--db", serverName(), "--user", "DEMO", kCountOrders});
    EXPECT_EQ(without.exitCode, 1);
    EXPECT_NE(without.err.find("ORA-01031"), std::string::npos) << without.err;

    const ErpctlRun with = runErpctl({"sql", "--db", serverName(), "--settings",
                                      settings().string(), "--user", "DEMO", kCountOrders});
    EXPECT_EQ(with.exitCode, 0) << with.err;
    EXPECT_EQ(with.out, "N\n" + orderCount() + "\n");
}

TEST_F(SqlOnServerTest, ARolePasswordThatIsNoPlainWordIsRefusedBeforeAnyStatement) {
    const std::string before = orderCount();
    const fs::path planted = *root_ / "planted.ini";
    std::ofstream(planted) << "ROLE PASSWORD=x; DROP TABLE VORTA_VEN.PEDIDO\n";
    const ErpctlRun run = runErpctl({"sql", "--db", serverName(), "--settings", planted.string(),
                                     "--user", "DEMO", kCountOrders});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("ROLE PASSWORD"), std::string::npos) << run.err;
    EXPECT_EQ(orderCount(), before);
}

}  // namespace
}  // namespace erpctl_test
