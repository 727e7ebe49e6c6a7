/*
 * Picks the source of the library's settings for the database erpctl targets and builds the
 * connection parameters a host hands over. hostParamsFor reads its statement time limit from the
 * settings that librarySettingsFor returns.
 */
#include "apps/erpctl/library_settings_for.h"

#include <filesystem>

#include "erpdb/role_password.h"
#include "platform/core/number_format.h"
#include "platform/db/postgres/server_uri.h"
#include "platform/db/statement_time_limit.h"

LibrarySettings librarySettingsFor(const std::string& database, const std::string& settingsFile) {
    // An explicit file overrides both defaults, for a folder as well as a server.
    if (!settingsFile.empty())
        return LibrarySettings::fromFile(settingsFile);
    // A server without a named file uses the environment's settings, since it has no folder of its
    // own.
    if (db::postgres::isServerUri(database))
        return LibrarySettings::fromEnvironment();
    // A folder's settings file sits inside the folder under erpdb's fixed name.
    return LibrarySettings::fromFile(
        (std::filesystem::path(database) / erpdb::settingsFileName).string());
}

db::ParamList hostParamsFor(const std::string& database, const std::string& user, double company,
                            const LibrarySettings& settings) {
    db::ParamList params({"SERVER NAME=" + database, "USER NAME=" + user,
                          "DEFAULT COMPANY=" + core::formatGeneral(company)});
    // The time limit comes from the settings' value rather than from a fixed parameter.
    db::addStatementTimeLimit(params, settings.value(db::kStatementTimeLimit));
    return params;
}
