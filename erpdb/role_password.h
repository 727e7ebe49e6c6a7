#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace erpdb {

// The role password is a setting: generated fresh for each demo database, written only to
// the settings file beside the schema files (readable by its owner alone) and kept in the
// database only as a salted hash.
inline constexpr const char* settingsFileName = "erp-settings.ini";

// 29 characters of upper-case letters and digits from the system's random source.
std::string newRolePassword();
// 32 hex characters of random salt.
std::string newSalt();
// Hex SHA-256 of the salt followed by the password, as SYS.ROLES keeps it.
std::string passwordHash(const std::string& salt, const std::string& password);

// Writes `text` to a new file of mode 0600 (never wider); raises core::Error when the file
// exists already or cannot be written.
void writePrivateFile(const std::filesystem::path& file, const std::string& text);

// Writes "NAME=value" lines to `file`, created with mode 0600 (never wider); raises
// core::Error when the file exists already or cannot be written.
void writePrivateSettings(const std::filesystem::path& file,
                          const std::vector<std::pair<std::string, std::string>>& settings);

}  // namespace erpdb
