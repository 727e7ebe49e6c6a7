// Where the library finds its settings: the file CONSULTAPEDIDOS_SETTINGS names, else the
// user's configuration folder, as a workstation keeps it.
#include "host/library_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "tests/platform/core/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Overwrite is 1, so a value left by an earlier case is replaced. An empty optional removes the
// variable instead of setting it to an empty string.
void setOrUnset(const char* variable, const std::optional<std::string>& value) {
    if (value) {
        setenv(variable, value->c_str(), 1);
    } else {
        unsetenv(variable);
    }
}

// Creates the folders first, then writes a one-line file. Its USER NAME tells which location was
// read.
void writeSettings(const fs::path& file, const std::string& user) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "USER NAME=" << user << "\n";
}

struct LookupCase {
    const char* name;
    bool named;                            // CONSULTAPEDIDOS_SETTINGS names a file of its own
    std::optional<std::string> xdgConfig;  // $XDG_CONFIG_HOME under the scratch home, or as is
    bool inXdgConfig;                      // a file in $XDG_CONFIG_HOME/erp
    bool inHomeConfig;                     // a file in ~/.config/erp
    const char* user;                      // whose file is read; empty: none is
};

TEST(LibrarySettingsTest, TheNamedFileElseTheUsersConfigurationFolder) {
    // The cases that expect no file assume there is none at this path. The test skips rather than
    // give a result that depends on the machine.
    if (fs::exists("/etc/erp/erp-settings.ini")) {
        GTEST_SKIP() << "this machine has a settings file in /etc/erp";
    }
    const std::vector<LookupCase> cases = {
        {"the named file first", true, "xdg", true, true, "NAMED"},
        {"$XDG_CONFIG_HOME/erp", false, "xdg", true, true, "XDG"},
        {"~/.config/erp without $XDG_CONFIG_HOME", false, std::nullopt, false, true, "HOME"},
        {"a relative $XDG_CONFIG_HOME is ignored", false, "relative/config", false, true, "HOME"},
        {"$XDG_CONFIG_HOME set: ~/.config is not looked at", false, "xdg", false, true, ""},
        {"no file anywhere", false, "xdg", false, false, ""},
    };
    for (const LookupCase& c : cases) {
        // Each case gets a fresh scratch home, so files written for one case cannot answer the
        // next. The named file is written every time but is only reached when the variable points
        // at it.
        const core::test::ScratchFolder home("settings-home");
        const fs::path named = home.path() / "named.ini";
        writeSettings(named, "NAMED");
        std::optional<std::string> xdg = c.xdgConfig;
        // The marker "xdg" becomes an absolute folder under the scratch home. Any other value,
        // such as "relative/config", is set exactly as written.
        if (xdg && *xdg == "xdg") {
            xdg = (home.path() / "xdg").string();
        }
        if (c.inXdgConfig) {
            writeSettings(fs::path(*xdg) / "erp" / "erp-settings.ini", "XDG");
        }
        if (c.inHomeConfig) {
            writeSettings(home.path() / ".config" / "erp" / "erp-settings.ini", "HOME");
        }
        setOrUnset(LibrarySettings::kEnvironmentVariable,
                   c.named ? std::optional(named.string()) : std::nullopt);
        setOrUnset("XDG_CONFIG_HOME", xdg);
        setOrUnset("HOME", home.path().string());

        EXPECT_EQ(LibrarySettings::fromEnvironment().value("USER NAME"), c.user) << c.name;
        // fileInUse is empty exactly when no file was read, which is when the expected user is the
        // empty string.
        EXPECT_EQ(LibrarySettings::fileInUse().empty(), std::string(c.user).empty()) << c.name;
    }
}

}  // namespace
