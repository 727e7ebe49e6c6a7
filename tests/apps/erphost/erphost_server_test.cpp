// erphost on a PostgreSQL server: the same screen as on a folder with the same demo, and clear
// answers when the server cannot be used.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "erpdb/demo_database.h"
#include "erpdb/demo_dates.h"
#include "erpdb/server_demo_database.h"
#include "platform/core/clock.h"
#include "platform/db/param_list.h"
#include "tests/apps/program_run.h"
#include "tests/platform/core/fixed_clock.h"
#include "tests/platform/core/scratch_folder.h"
#include "tests/postgres/private_server.h"

namespace {

namespace fs = std::filesystem;
using apps_test::ProgramRun;

constexpr std::uint64_t kSeed = 11;

const apps_test::EnvironmentChanges kNoDisplay = {{"QT_QPA_PLATFORM", std::nullopt},
                                                  {"DISPLAY", std::nullopt},
                                                  {"WAYLAND_DISPLAY", std::nullopt},
                                                  {"CONSULTAPEDIDOS_SETTINGS", std::nullopt}};

std::string fileText(const fs::path& file) {
    std::stringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    return text.str();
}

// The day of the demos and of the hosts that open them.
const core::test::FixedClock kClock;

// The same demo in a folder and on the test run's server, both dated today.
class ServerDemo : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        root_ = new core::test::ScratchFolder("erphost-server");
        erpdb::createDemoDatabase(folder(), erpdb::DemoSize::Small, kSeed);
        erpdb::moveDemoOrdersTo(folder(), core::Clock::now());
        database_ = new pg_test::ScratchDatabase("erphost");
        erpdb::createServerDemoDatabase(pg_test::adminUri(database_->name()),
                                        erpdb::DemoSize::Small, kSeed, settings());
        erpdb::moveServerDemoOrdersTo(pg_test::adminUri(database_->name()), core::Clock::now());
    }
    static void TearDownTestSuite() {
        delete database_;
        delete root_;
    }

    static fs::path folder() { return *root_ / "folder"; }
    static fs::path settings() { return *root_ / "server.ini"; }
    static std::string setting(const std::string& key) {
        return db::ParamList::fromText(fileText(settings())).value(key).value_or("");
    }
    // The settings with one line replaced, in a file of their own.
    static fs::path settingsWith(const std::string& key, const std::string& value) {
        std::string text = fileText(settings());
        const size_t start = text.find(key + "=");
        text.replace(start, text.find('\n', start) - start, key + "=" + value);
        const fs::path file = *root_ / ("changed-" + key + ".ini");
        std::ofstream(file, std::ios::trunc) << text;
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        return file;
    }

    static ProgramRun runHost(const std::string& database, const fs::path& settingsFile,
                              const fs::path& png) {
        std::vector<std::string> args = {"--db", database, "--screenshot", png.string()};
        if (!settingsFile.empty()) {
            args.push_back("--settings");
            args.push_back(settingsFile.string());
        }
        return apps_test::runProgram(ERPHOST_EXECUTABLE, args, kNoDisplay);
    }

    static core::test::ScratchFolder* root_;
    static pg_test::ScratchDatabase* database_;
};

core::test::ScratchFolder* ServerDemo::root_ = nullptr;
pg_test::ScratchDatabase* ServerDemo::database_ = nullptr;

TEST_F(ServerDemo, TheScreenShowsTheDemosOrdersAsTheFolderDoes) {
    const ProgramRun fromFolder = runHost(folder().string(), {}, *root_ / "folder.png");
    ASSERT_EQ(fromFolder.exitCode, 0) << fromFolder.err;
    const ProgramRun fromServer =
        runHost(setting("SERVER NAME"), settings(), *root_ / "server.png");
    ASSERT_EQ(fromServer.exitCode, 0) << fromServer.err;
    const std::string png = fileText(*root_ / "server.png");
    ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // Pixel for pixel: the same company, period and order rows.
    EXPECT_TRUE(png == fileText(*root_ / "folder.png"));
}

struct RefusalCase {
    const char* name;
    std::string database;
    fs::path settings;
    const char* cause;   // a part of the message
    std::string secret;  // what the message must never show
};

TEST_F(ServerDemo, AServerItCannotUseEndsWithAMessageNamingTheCauseNeverThePassword) {
    const std::string server = setting("SERVER NAME");
    const std::string rolePassword = setting("ROLE PASSWORD");
    const fs::path wrongLogins = *root_ / "wrong.pgpass";
    std::ofstream(wrongLogins) << "*:*:*:*:not-the-login-password\n";
    fs::permissions(wrongLogins, fs::perms::owner_read | fs::perms::owner_write);
    const std::string nobodyListens =
        "postgresql://DEMO:the-secret-in-the-uri@127.0.0.1:1/" + database_->name();
    const std::string unreadable =
        "postgresql://DEMO:Se%ZZcretXYZ@127.0.0.1:1/" + database_->name();
    const std::vector<RefusalCase> cases = {
        {"wrong role password", server, settingsWith("ROLE PASSWORD", "wrong-role-secret"),
         "ORA-01979", "wrong-role-secret"},
        {"server down", nobodyListens, settingsWith("SERVER NAME", nobodyListens), "127.0.0.1:1",
         "the-secret-in-the-uri"},
        {"password libpq cannot read", unreadable, settingsWith("SERVER NAME", unreadable),
         "not a valid PostgreSQL URI: invalid percent-encoded token", "cretXYZ"},
        {"login refused", pg_test::tcpUri(database_->name()) + "?passfile=" + wrongLogins.string(),
         settings(), "ORA-01017", "not-the-login-password"},
    };
    for (const RefusalCase& c : cases) {
        const ProgramRun run = runHost(c.database, c.settings, *root_ / "refused.png");
        EXPECT_EQ(run.exitCode, 1) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.cause), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(run.err.find(c.secret), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(run.err.find(rolePassword), std::string::npos) << c.name << ": " << run.err;
    }
}

}  // namespace
