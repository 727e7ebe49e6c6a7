// erphost run as a user runs it: its options, its answers to a database it cannot use, and the
// screenshot that shows the screen came up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "erpdb/role_password.h"
#include "tests/apps/program_run.h"
#include "tests/erpdb/demo_folder.h"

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

TEST(ErphostTest, TheScreenshotIsRenderedHeadless) {
    erpdb_test::ScratchDemoFolder folder;
    const fs::path png = folder.path() / "screen.png";
    const ProgramRun run =
        runHost({"--db", folder.path().string(), "--screenshot", png.string()}, kNoDisplay);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ifstream file(png, std::ios::binary);
    std::string signature(8, '\0');
    file.read(signature.data(), 8);
    EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");
}

}  // namespace
