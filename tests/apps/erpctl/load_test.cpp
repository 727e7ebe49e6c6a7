// erpctl load in its short form, on a demo folder and on a demo database of the test run's
// private server: sessions read while one more writes, and what they measured is reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <regex>

#include "erpdb/demo_database.h"
#include "erpdb/order_traffic.h"
#include "erpdb/role_password.h"
#include "tests/apps/erpctl/erpctl_process.h"
#include "tests/apps/erpctl/server_demo.h"
#include "tests/apps/running_program.h"
#include "tests/platform/core/scratch_folder.h"

namespace erpctl_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kClients = "3";
constexpr const char* kSeconds = "2";

class LoadTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        root_ = new core::test::ScratchFolder("erpctl-load");
        erpdb::createDemoDatabase(folder(), erpdb::DemoSize::Small, 3);
        server_ = new ServerDemo(root_->path(), "erpctl_load");
    }
    static void TearDownTestSuite() {
        delete server_;
        delete root_;
    }

    static fs::path folder() { return *root_ / "folder"; }
    static std::string serverName() { return server_->serverName(); }
    static std::vector<std::string> onServer() {
        return {"--db",     serverName(),       "--settings", server_->settings().string(),
                "--writer", server_->adminUri()};
    }

    // The orders the engine's demo holds, counted apart from erpctl.
    static std::string orderCount(const std::string& engine) {
        if (engine == std::string("server"))
            return server_->orderCount();
        return erpdb::OrderTrafficConnection::toFolder(folder())->value(
            "SELECT COUNT(*) FROM \"VORTA_VEN\".\"PEDIDO\"");
    }

    static ErpctlRun load(std::vector<std::string> where) {
        std::vector<std::string> args = {"load", "--clients", kClients, "--seconds", kSeconds};
        args.insert(args.end(), where.begin(), where.end());
        return runErpctl(args);
    }

    static core::test::ScratchFolder* root_;
    static ServerDemo* server_;
};

core::test::ScratchFolder* LoadTest::root_ = nullptr;
ServerDemo* LoadTest::server_ = nullptr;

// The number that follows `label` in the report; -1 when the report has no such line.
double figure(const std::string& report, const std::string& label) {
    std::smatch m;
    if (!std::regex_search(report, m, std::regex(label + ":? +([0-9.]+)")))
        return -1;
    return std::stod(m[1]);
}

TEST_F(LoadTest, SessionsReadWhileTheWriterWritesWithoutAnError) {
    struct Case {
        const char* engine;
        std::vector<std::string> where;
        int leastConnections;  // readers, the writer and the counter's own
    };
    for (const Case& c :
         {Case{"folder", {"--db", folder().string()}, -1}, Case{"server", onServer(), 3 + 2}}) {
        const std::string before = orderCount(c.engine);
        const ErpctlRun run = load(c.where);
        // The writer takes away what it wrote.
        EXPECT_EQ(orderCount(c.engine), before) << c.engine;
        EXPECT_EQ(run.exitCode, 0) << c.engine << "\n" << run.out << run.err;
        EXPECT_EQ(figure(run.out, "errors"), 0) << c.engine << "\n" << run.out;
        EXPECT_GT(figure(run.out, "queries per second"), 0) << c.engine;
        for (const char* kind :
             {"connect", "orders-month", "companies", "client-lookup", "word-search"}) {
            EXPECT_GT(figure(run.out, kind), 0) << c.engine << " " << kind << "\n" << run.out;
        }
        EXPECT_EQ(figure(run.out, "connect"), 3) << c.engine;
        EXPECT_GT(figure(run.out, "orders written"), 0) << c.engine;
        if (c.leastConnections > 0) {
            EXPECT_GE(figure(run.out, "server's peak connections"), c.leastConnections) << run.out;
        }
    }
}

// Sessions that pause a second on average between actions make a few actions in two
// seconds, where back to back they make many.
TEST_F(LoadTest, SessionsThatThinkActLessOften) {
    const std::vector<std::string> on = {"--db", folder().string()};
    std::vector<std::string> thinking = on;
    thinking.insert(thinking.end(), {"--think", "1"});
    const ErpctlRun eager = load(on);
    const ErpctlRun pausing = load(thinking);
    EXPECT_EQ(pausing.exitCode, 0) << pausing.out << pausing.err;
    EXPECT_NE(pausing.out.find("pausing 1 s on average"), std::string::npos) << pausing.out;
    EXPECT_GT(figure(eager.out, "queries per second"), 0) << eager.out;
    EXPECT_LT(figure(pausing.out, "queries per second"),
              figure(eager.out, "queries per second") / 2)
        << eager.out << pausing.out;
}

TEST_F(LoadTest, StatementsEndedByTheTimeLimitAreCountedAsErrors) {
    const fs::path settings = *root_ / "limited.ini";
    fs::copy_file(folder() / erpdb::settingsFileName, settings,
                  fs::copy_options::overwrite_existing);
    std::ofstream(settings, std::ios::app) << "STATEMENT TIME LIMIT=0.001\n";
    const ErpctlRun run = load({"--db", folder().string(), "--settings", settings.string()});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_GT(figure(run.out, "errors"), 0) << run.out;
    EXPECT_NE(run.out.find("ORA-01013"), std::string::npos) << run.out;
}

// Each load's writer writes one key of its own and rolls every round back: two at once never
// wait on each other's orders, and neither leaves one behind.
TEST_F(LoadTest, TwoLoadsAtOnceNeitherMeetOnTheirOrdersNorLeaveOne) {
    for (const char* engine : {"folder", "server"}) {
        const std::vector<std::string> where =
            engine == std::string("server") ? onServer()
                                            : std::vector<std::string>{"--db", folder().string()};
        const std::string before = orderCount(engine);
        auto first = std::async(std::launch::async, [&] { return load(where); });
        const ErpctlRun second = load(where);
        const ErpctlRun other = first.get();
        for (const ErpctlRun* run : {&other, &second}) {
            EXPECT_EQ(run->exitCode, 0) << engine << "\n" << run->out << run->err;
            EXPECT_EQ(run->out.find("writer failed"), std::string::npos) << engine << run->out;
            EXPECT_GT(figure(run->out, "orders written"), 0) << engine << "\n" << run->out;
        }
        EXPECT_EQ(orderCount(engine), before) << engine;
    }
}

// The server's count of its sessions on the demo, of those of them that read orders as the
// demo's users, and of the transactions rolled back there.
struct ServerActivity {
    int connections = 0;
    int readingOrders = 0;
    std::int64_t rollbacks = 0;
};

ServerActivity activityOf(const std::string& adminUri) {
    auto connection = erpdb::OrderTrafficConnection::toServer(adminUri);
    const std::string sessions =
        "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
        "backend_type = 'client backend' AND pid <> pg_backend_pid()";
    ServerActivity a;
    a.connections = std::stoi(connection->value(sessions));
    a.readingOrders = std::stoi(
        connection->value(sessions + " AND usename <> current_user AND query LIKE '%PEDIDO%'"));
    a.rollbacks = std::stoll(connection->value(
        "SELECT xact_rollback FROM pg_stat_database WHERE datname = current_database()"));
    return a;
}

// A load long enough to be acted on while it runs, its sessions started.
std::unique_ptr<apps_test::RunningProgram> longLoad(const std::vector<std::string>& where,
                                                    const fs::path& folder) {
    std::vector<std::string> args = {"load", "--clients", kClients, "--seconds", "120"};
    args.insert(args.end(), where.begin(), where.end());
    auto program = std::make_unique<apps_test::RunningProgram>(ERPCTL_EXECUTABLE, args, folder);
    EXPECT_TRUE(apps_test::waitFor("the load's sessions to start", [&] {
        return program->children().size() == static_cast<size_t>(std::stoi(kClients));
    }));
    return program;
}

// Killed while its writer writes, a load leaves no order in the database and none of its
// sessions running.
TEST_F(LoadTest, AKilledLoadLeavesNoOrderAndNoSession) {
    for (const char* engine : {"folder", "server"}) {
        SCOPED_TRACE(engine);
        const bool server = engine == std::string("server");
        const std::string before = orderCount(engine);
        const std::int64_t rolledBack = server ? activityOf(server_->adminUri()).rollbacks : 0;
        const fs::path output = *root_ / (std::string("killed_") + engine);
        fs::create_directories(output);
        auto program = longLoad(
            server ? onServer() : std::vector<std::string>{"--db", folder().string()}, output);
        if (server) {
            // The writer's rounds end in rollbacks: a few of them show it at work.
            ASSERT_TRUE(apps_test::waitFor("the writer's rounds", [&] {
                return activityOf(server_->adminUri()).rollbacks >= rolledBack + 3;
            }));
        }
        const apps_test::ProcessWatch sessions(program->children());
        ASSERT_EQ(sessions.size(), 3u);
        ::kill(program->pid(), SIGKILL);
        ASSERT_TRUE(program->ends(30000));
        EXPECT_TRUE(sessions.allEnd(30000));
        EXPECT_EQ(orderCount(engine), before);
    }
}

// A server that stops (its sessions ended, new ones refused) ends the load before its time
// with what the sessions measured until then and the error, its sessions all ended and reaped.
TEST_F(LoadTest, AServerThatStopsEndsTheLoadWithTheFiguresSoFar) {
    const fs::path output = *root_ / "stopped";
    fs::create_directories(output);
    auto program = longLoad(onServer(), output);
    // A session that reads orders has connected: the report has its connection's figure.
    ASSERT_TRUE(apps_test::waitFor("a session reading orders", [&] {
        return activityOf(server_->adminUri()).readingOrders > 0;
    }));
    const apps_test::ProcessWatch sessions(program->children());
    const std::string database = server_->databaseName();
    auto admin = pg_test::adminConnection();
    admin->run("ALTER DATABASE \"" + database + "\" ALLOW_CONNECTIONS false");
    admin->run("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" +
               database + "'");
    const bool ended = program->ends(90000);
    admin->run("ALTER DATABASE \"" + database + "\" ALLOW_CONNECTIONS true");
    ASSERT_TRUE(ended);
    EXPECT_EQ(program->exitCode(), 1) << program->out() << program->err();
    EXPECT_TRUE(sessions.allEnd(0));
    const std::string report = program->out();
    EXPECT_NE(report.find("ended early, after "), std::string::npos) << report;
    EXPECT_GT(figure(report, "connect"), 0) << report;
    EXPECT_GE(figure(report, "queries per second"), 0) << report;
    // The sessions' statements and the writer's failed once their connections were ended.
    EXPECT_GT(figure(report, "errors"), 0) << report;
    EXPECT_NE(report.find("writer failed: "), std::string::npos) << report;
}

TEST_F(LoadTest, UsageErrorsNameTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{"--db", folder().string(), "--clients", "0", "--seconds", "1"}, "--clients"},
        {{"--db", folder().string(), "--clients", "2.5", "--seconds", "1"}, "whole number"},
        {{"--db", folder().string(), "--clients", "1000", "--seconds", "1"}, "--clients"},
        {{"--db", folder().string(), "--clients", "2"}, "--seconds is required"},
        {{"--db", folder().string(), "--clients", "2", "--seconds", "1", "--think", "-1"},
         "--think"},
        {{"--db", folder().string(), "--clients", "2", "--seconds", "1", "--think", "soon"},
         "--think"},
        {{"--db", serverName(), "--clients", "2", "--seconds", "1"}, "--writer"},
        {{"--db", folder().string(), "--clients", "2", "--seconds", "1", "--writer",
          server_->adminUri()},
         "--writer is for a server"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"load"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ErpctlRun run = runErpctl(args);
        EXPECT_EQ(run.exitCode, 2) << c.message << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace erpctl_test
