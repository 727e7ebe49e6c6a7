// Two demo databases on one PostgreSQL server, as a user who makes a second one meets them:
// the server's demo logins are shared, the first demo keeps working, and each demo's database
// lets in its logins and no other.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "erpdb/demo_reference_data.h"
#include "erpdb/login_password_file.h"
#include "erpdb/server_demo_database.h"
#include "platform/core/percent_encoding.h"
#include "platform/db/postgres/pg_connection.h"
#include "tests/apps/erpctl/erpctl_process.h"
#include "tests/postgres/private_server.h"

namespace erpctl_test {
namespace {

namespace fs = std::filesystem;

class DemoLoginsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("erpctl_demo_logins_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // An earlier demo's settings, as far as its logins go: the logins get passwords the test
    // knows, written to the password file beside `settings`.
    void earlierDemoLogins(const fs::path& settings) {
        auto admin = pg_test::adminConnection();
        std::string lines;
        for (const std::string& user : erpdb::demoUsers()) {
            const std::string password = "Earlier" + user + "9";
            admin->run("DO $$ BEGIN CREATE ROLE \"" + user +
                       "\" LOGIN; EXCEPTION WHEN duplicate_object THEN NULL; END $$");
            admin->run("ALTER ROLE \"" + user + "\" LOGIN PASSWORD '" +
                       admin->passwordVerifier(user, password) + "'");
            lines += erpdb::passwordFileLine("*", user, password);
        }
        std::ofstream(settings) << "ROLE PASSWORD=unused\n";
        std::ofstream(erpdb::passwordFileOf(settings)) << lines;
        fs::permissions(erpdb::passwordFileOf(settings),
                        fs::perms::owner_read | fs::perms::owner_write);
    }

    ErpctlRun create(const pg_test::ScratchDatabase& database, const fs::path& settings,
                     const std::vector<std::string>& more = {}) {
        std::vector<std::string> args = {
            "demo-db",    "create",         pg_test::adminUri(database.name()), "--size", "small",
            "--settings", settings.string()};
        args.insert(args.end(), more.begin(), more.end());
        return runErpctl(args);
    }

    // Whether `user` logs in to `database` over TCP with the password of `passwords`, and the
    // server's reason when not.
    static std::string logIn(const std::string& database, const std::string& user,
                             const std::string& password) {
        try {
            db::postgres::PgConnection(
                db::postgres::Login{pg_test::tcpUri(database), user, password, ""}, "");
            return "connected";
        } catch (const std::exception& e) {
            return e.what();
        }
    }

    fs::path root_;
};

TEST_F(DemoLoginsTest, ASecondDemoKeepsTheLoginsOfTheFirstAndEachLetsInItsLoginsOnly) {
    const fs::path earlier = root_ / "earlier.ini";
    earlierDemoLogins(earlier);
    const auto known = erpdb::readLoginPasswords(erpdb::passwordFileOf(earlier));

    pg_test::ScratchDatabase first("logins_first");
    const ErpctlRun reusing =
        create(first, root_ / "first.ini", {"--logins-from", earlier.string()});
    ASSERT_EQ(reusing.exitCode, 0) << reusing.err;
    EXPECT_EQ(reusing.out.find("keep their passwords"), std::string::npos) << reusing.out;
    EXPECT_EQ(erpdb::readLoginPasswords(erpdb::passwordFileOf(root_ / "first.ini")), known);

    pg_test::ScratchDatabase second("logins_second");
    const ErpctlRun plain = create(second, root_ / "second.ini");
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_NE(plain.out.find("The server's logins DEMO, VENDEDOR, SUPERVISOR, DUPLICADO, "
                             "VISITANTE were made for another demo database and keep their "
                             "passwords"),
              std::string::npos)
        << plain.out;
    EXPECT_TRUE(erpdb::readLoginPasswords(erpdb::passwordFileOf(root_ / "second.ini")).empty());

    // The first demo's logins still get in with the passwords its file holds, to both demos.
    for (const std::string& user : erpdb::demoUsers()) {
        EXPECT_EQ(logIn(first.name(), user, known.at(user)), "connected") << user;
        EXPECT_EQ(logIn(second.name(), user, known.at(user)), "connected") << user;
    }
    // Another login of the server, with its right password, gets into neither.
    const std::string stranger = pg_test::loginRole("stranger", "Stranger7Password");
    EXPECT_EQ(logIn("postgres", stranger, "Stranger7Password"), "connected");
    for (const pg_test::ScratchDatabase* demo : {&first, &second}) {
        const std::string refused = logIn(demo->name(), stranger, "Stranger7Password");
        EXPECT_NE(refused.find("permission denied for database"), std::string::npos) << refused;
    }
}

}  // namespace
}  // namespace erpctl_test
