#pragma once

#include <string>

#include "host/library_settings.h"
#include "platform/db/param_list.h"

// The settings the library reads for a database erpctl is pointed at: `settingsFile` when
// given, else a folder's own file, else (a server) the settings file in use
// (LibrarySettings::fileInUse).
LibrarySettings librarySettingsFor(const std::string& database, const std::string& settingsFile);

// The connection parameters a host hands over for `user` on `database` with `company` as the
// default company, with the statement time limit the settings give.
db::ParamList hostParamsFor(const std::string& database, const std::string& user, double company,
                            const LibrarySettings& settings);
