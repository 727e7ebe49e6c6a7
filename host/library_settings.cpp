#include "host/library_settings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "erpdb/role_password.h"
#include "platform/core/errors.h"
#include "platform/core/whole_file.h"

namespace {

// A settings file holds a handful of short lines; anything this large is not one.
constexpr std::uintmax_t kMaxSettingsBytes = 1024 * 1024;

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The base of the user's configuration; a relative $XDG_CONFIG_HOME is to be ignored.
std::filesystem::path userConfigFolder() {
    const std::filesystem::path configured = variable("XDG_CONFIG_HOME");
    if (configured.is_absolute()) {
        return configured;
    }
    const std::filesystem::path home = variable("HOME");
    return home.is_absolute() ? home / ".config" : std::filesystem::path();
}

// The role password lets whoever reads it read every ERP table. Like libpq with a password file
// others may read, a settings file holding it is not used then; its group may read it, as the
// ERP's users share the workstation's file through theirs.
void requireKeptFromOthers(const std::string& path, const db::ParamList& values) {
    if (values.value("ROLE PASSWORD").value_or("").empty()) {
        return;
    }
    const auto perms = std::filesystem::status(path).permissions();
    if ((perms & std::filesystem::perms::others_all) == std::filesystem::perms::none) {
        return;
    }
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o",
                  static_cast<unsigned>(perms & std::filesystem::perms::mask));
    throw core::Error("The settings file '" + path +
                      "' holds ROLE PASSWORD and every user of this machine may read or change it "
                      "(mode " +
                      mode + "); allow only its owner (chmod 600) or its group (chmod 640)");
}

}  // namespace

std::string LibrarySettings::installedFile() {
    std::vector<std::filesystem::path> candidates = {"/etc/erp"};
    if (const auto user = userConfigFolder(); !user.empty()) {
        candidates.insert(candidates.begin(), user / "erp");
    }
    for (const auto& folder : candidates) {
        const auto file = folder / erpdb::settingsFileName;
        std::error_code ec;
        if (std::filesystem::exists(file, ec)) {
            return file.string();
        }
    }
    return "";
}

std::string LibrarySettings::fileInUse() {
    const std::string named = variable(kEnvironmentVariable);
    return named.empty() ? installedFile() : named;
}

LibrarySettings LibrarySettings::fromEnvironment() {
    const std::string path = fileInUse();
    return path.empty() ? LibrarySettings() : fromFile(path);
}

LibrarySettings LibrarySettings::fromFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return LibrarySettings();
    }
    db::ParamList values;
    try {
        values = db::ParamList::fromText(core::readWholeFile(path, kMaxSettingsBytes));
    } catch (const core::Error& error) {
        throw core::Error(std::string("The settings file: ") + error.what());
    }
    requireKeptFromOthers(path, values);
    return LibrarySettings(std::move(values));
}
