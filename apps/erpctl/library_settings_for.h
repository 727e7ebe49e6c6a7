#pragma once

#include <string>

#include "host/library_settings.h"

// The settings the library reads for a database erpctl is pointed at: `settingsFile` when
// given, else a folder's own file, else (a server) the file CONSULTAPEDIDOS_SETTINGS names.
LibrarySettings librarySettingsFor(const std::string& database, const std::string& settingsFile);
