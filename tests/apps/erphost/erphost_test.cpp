// erphost run as a user runs it: its options, its answers to a database it cannot use, and the
// screenshot that shows the screen came up.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "erpdb/demo_dates.h"
#include "erpdb/role_password.h"
#include "platform/core/clock.h"
#include "tests/apps/program_run.h"
#include "tests/erpdb/demo_folder.h"
#include "tests/platform/core/fixed_clock.h"

namespace {

namespace fs = std::filesystem;
using apps_test::ProgramRun;

ProgramRun runHost(const std::vector<std::string>& args,
                   const apps_test::EnvironmentChanges& environment = {}) {
    return apps_test::runProgram(ERPHOST_EXECUTABLE, args, environment);
}

// A machine without a display, as CI and servers are.
const apps_test::EnvironmentChanges kNoDisplay = {{"QT_QPA_PLATFORM", std::nullopt},
                                                  {"DISPLAY", std::nullopt},
                                                  {"WAYLAND_DISPLAY", std::nullopt}};

struct UsageCase {
    std::vector<std::string> args;
    const char* complaint;
};

TEST(ErphostTest, WrongOptionsGiveTheUsageAndExitTwo) {
    for (const UsageCase& c :
         {UsageCase{{"--bogus"}, "--bogus"}, UsageCase{{"--language", "abc"}, "--language"},
          UsageCase{{"--company"}, "--company"}, UsageCase{{"extra"}, "extra"}}) {
        const ProgramRun run = runHost(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.complaint;
        EXPECT_NE(run.err.find(c.complaint), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("--screenshot"), std::string::npos) << run.err;  // the usage
    }
    const ProgramRun help = runHost({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--modeless"), std::string::npos);
    EXPECT_NE(help.out.find("1 Portuguese"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("3 English"), std::string::npos) << help.out;
}

void replaceSetting(const fs::path& folder, const std::string& key, const std::string& value) {
    const fs::path settings = folder / erpdb::settingsFileName;
    std::stringstream text;
    text << std::ifstream(settings).rdbuf();
    std::string lines = text.str();
    const size_t start = lines.find(key + "=");
    ASSERT_NE(start, std::string::npos);
    lines.replace(start, lines.find('\n', start) - start, key + "=" + value);
    std::ofstream(settings, std::ios::trunc) << lines;
}

struct BadDatabaseCase {
    const char* name;
    std::function<void(const fs::path&)> spoil;
    const char* cause;
};

TEST(ErphostTest, ADatabaseItCannotUseEndsWithAMessageNamingTheCause) {
    const std::vector<BadDatabaseCase> cases = {
        {"missing folder", [](const fs::path& f) { fs::remove_all(f); }, "does not exist"},
        {"corrupt schema file",
         [](const fs::path& f) { std::ofstream(f / "VORTA_VEN.db", std::ios::trunc) << "junk"; },
         "not a database"},
        {"wrong role password",
         [](const fs::path& f) { replaceSetting(f, "ROLE PASSWORD", "not-the-password"); },
         "password"},
    };
    for (const BadDatabaseCase& c : cases) {
        erpdb_test::ScratchDemoFolder folder;
        c.spoil(folder.path());
        const ProgramRun run = runHost({"--db", folder.path().string()});
        EXPECT_EQ(run.exitCode, 1) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.cause), std::string::npos) << c.name << ": " << run.err;
    }
}

TEST(ErphostTest, WithoutADisplayTheScreenIsRefusedWithAReason) {
    erpdb_test::ScratchDemoFolder folder;
    const ProgramRun run = runHost({"--db", folder.path().string()}, kNoDisplay);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
}

bool isPng(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string signature(8, '\0');
    in.read(signature.data(), 8);
    return signature == "\x89PNG\r\n\x1a\n";
}

// A run that renders the screen headless and ends by itself.
ProgramRun screenshotRun(const fs::path& folder, std::vector<std::string> extra = {},
                         apps_test::EnvironmentChanges environment = kNoDisplay) {
    std::vector<std::string> args = {"--db", folder.string(), "--screenshot",
                                     (folder / "screen.png").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return runHost(args, environment);
}

TEST(ErphostTest, TheScreenshotIsRenderedHeadless) {
    erpdb_test::ScratchDemoFolder folder;
    const ProgramRun run = screenshotRun(folder.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(isPng(folder.path() / "screen.png"));
}

// The library refuses a language number without a name; the host says why and ends, as it
// does for any error the library raises.
TEST(ErphostTest, ALanguageWithoutANameEndsWithTheLibrarysMessage) {
    erpdb_test::ScratchDemoFolder folder;
    for (const char* language : {"0", "4", "9", "-1"}) {
        const ProgramRun run = screenshotRun(folder.path(), {"--language", language});
        EXPECT_EQ(run.exitCode, 1) << language << ": " << run.err;
        EXPECT_NE(run.err.find("erphost: List index out of bounds"), std::string::npos)
            << language << ": " << run.err;
    }
}

struct SettingsFileCase {
    const char* name;
    std::function<fs::path(const fs::path& folder)> make;
    int exitCode;
    const char* complaint;  // empty: none expected
};

TEST(ErphostTest, TheLibrarysSettingsFileIsReadOrRefusedWithAReason) {
    const std::vector<SettingsFileCase> cases = {
        {"empty file: the defaults",
         [](const fs::path& f) {
             std::ofstream(f / "empty.ini");
             return f / "empty.ini";
         },
         0, ""},
        {"a folder", [](const fs::path& f) { return f; }, 1, "is a folder"},
        {"over a mebibyte",
         [](const fs::path& f) {
             std::ofstream(f / "huge.ini") << std::string(2 * 1024 * 1024, '#');
             return f / "huge.ini";
         },
         1, "too large"},
    };
    for (const SettingsFileCase& c : cases) {
        erpdb_test::ScratchDemoFolder folder;
        apps_test::EnvironmentChanges environment = kNoDisplay;
        environment["CONSULTAPEDIDOS_SETTINGS"] = c.make(folder.path()).string();
        const ProgramRun run = screenshotRun(folder.path(), {}, environment);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.complaint), std::string::npos) << c.name << ": " << run.err;
    }
}

// The latest invoicing day of a demo folder, as the database holds it.
std::string latestInvoicingDay(const fs::path& folder) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open((folder / "VORTA_VEN.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT date(max(DATA_FATURAMENTO)) FROM PEDIDO", -1, &stmt, nullptr);
    std::string day;
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0)) {
        day = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return day;
}

// Without --db the host makes its demo on first run and, on any later day, brings the demo's
// latest invoicing day to today, so that the first screen has orders to show.
TEST(ErphostTest, TheDemoOpensWithOrdersInvoicedTodayOnAnyDay) {
    core::test::FixedClock clock;
    erpdb_test::ScratchDemoFolder home;
    apps_test::EnvironmentChanges environment = kNoDisplay;
    environment["XDG_DATA_HOME"] = home.path().string();
    environment["XDG_CONFIG_HOME"] = home.path().string();
    environment["CONSULTAPEDIDOS_SETTINGS"] = std::nullopt;
    const fs::path png = home.path() / "first.png";
    const ProgramRun first = runHost({"--screenshot", png.string()}, environment);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const fs::path demo = home.path() / "erphost" / "demo-database";
    const std::string today = core::Clock::now().toSortable().substr(0, 10);
    ASSERT_EQ(latestInvoicingDay(demo), today);

    erpdb::moveDemoOrdersTo(demo, core::DateTime(core::Clock::now().days() - 10));
    ASSERT_NE(latestInvoicingDay(demo), today);
    const ProgramRun later = runHost({"--screenshot", png.string()}, environment);
    ASSERT_EQ(later.exitCode, 0) << later.err;
    EXPECT_EQ(latestInvoicingDay(demo), today);
}

struct WorkstationSettingsCase {
    const char* name;
    bool namedFileOfAMissingFolder;  // CONSULTAPEDIDOS_SETTINGS names a file of its own
    int exitCode;
    const char* complaint;  // empty: none expected
};

// A workstation set up for the company's database names it in the user's settings file, and
// the host opens it without being told; the file CONSULTAPEDIDOS_SETTINGS names comes first.
TEST(ErphostTest, WithoutDbTheHostOpensTheDatabaseTheSettingsFileInUseNames) {
    const std::vector<WorkstationSettingsCase> cases = {
        {"$XDG_CONFIG_HOME/erp/erp-settings.ini", false, 0, ""},
        {"CONSULTAPEDIDOS_SETTINGS first", true, 1, "does not exist"},
    };
    for (const WorkstationSettingsCase& c : cases) {
        erpdb_test::ScratchDemoFolder folder;
        erpdb_test::ScratchDemoFolder home;
        const fs::path config = home.path() / "config";
        fs::create_directories(config / "erp");
        fs::copy_file(folder.path() / erpdb::settingsFileName,
                      config / "erp" / erpdb::settingsFileName);
        apps_test::EnvironmentChanges environment = kNoDisplay;
        environment["XDG_CONFIG_HOME"] = config.string();
        environment["XDG_DATA_HOME"] = home.path().string();
        environment["CONSULTAPEDIDOS_SETTINGS"] = std::nullopt;
        if (c.namedFileOfAMissingFolder) {
            const fs::path named = home.path() / "named.ini";
            std::ofstream(named) << "SERVER NAME=" << (home.path() / "no-such-folder").string()
                                 << "\n";
            environment["CONSULTAPEDIDOS_SETTINGS"] = named.string();
        }
        const fs::path png = home.path() / "screen.png";
        const ProgramRun run = runHost({"--screenshot", png.string()}, environment);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.complaint), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(isPng(png), c.exitCode == 0) << c.name;
        // Not the demo of the user's data folder.
        EXPECT_FALSE(fs::exists(home.path() / "erphost" / "demo-database")) << c.name;
    }
}

void setServerClockAhead(const fs::path& folder, int seconds) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "SYS.db").c_str(), &db), SQLITE_OK);
    const std::string sql =
        "CREATE TABLE SERVER_CLOCK (OFFSET_SECONDS NUMBER); "
        "INSERT INTO SERVER_CLOCK VALUES (" +
        std::to_string(seconds) + ")";
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK);
}

// A session company the user may not list is said so in Portuguese, never in a technical text.
TEST(ErphostTest, AnUnknownCompanyIsReportedInPortuguese) {
    erpdb_test::ScratchDemoFolder folder;
    const ProgramRun run = screenshotRun(folder.path(), {"--company", "999"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("A empresa 999 não está entre as empresas liberadas para o usuário."),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("Could not convert"), std::string::npos) << run.err;
    EXPECT_TRUE(isPng(folder.path() / "screen.png"));
}

// A screenshot never waits for a person: the clock warning shown in the screen's place is
// captured and reported.
TEST(ErphostTest, AScreenshotRunReportsTheClockWarningInsteadOfWaiting) {
    erpdb_test::ScratchDemoFolder folder;
    setServerClockAhead(folder.path(), 4 * 3600);
    const ProgramRun run = screenshotRun(folder.path());
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("Data/hora do servidor é muito diferente do computador local."),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(isPng(folder.path() / "screen.png"));
}

}  // namespace
