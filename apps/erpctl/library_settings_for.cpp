#include "apps/erpctl/library_settings_for.h"

#include <filesystem>

#include "erpdb/role_password.h"
#include "platform/db/postgres/server_uri.h"

LibrarySettings librarySettingsFor(const std::string& database, const std::string& settingsFile) {
    if (!settingsFile.empty())
        return LibrarySettings::fromFile(settingsFile);
    if (db::postgres::isServerUri(database))
        return LibrarySettings::fromEnvironment();
    return LibrarySettings::fromFile(
        (std::filesystem::path(database) / erpdb::settingsFileName).string());
}
