#pragma once

#include <string>

#include "host/library_settings.h"

// The statement that enables the library's role with the ROLE PASSWORD of the settings. The
// role statement cannot bind its password, so the password is written into the text: a setting
// that is anything but letters and digits raises core::Error rather than be spliced into SQL.
std::string libraryRoleStatement(const LibrarySettings& settings);
