#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace erpdb {

// One line of libpq's password file, for `user` on `database` of any server: ':' and '\' in a
// field are escaped.
std::string passwordFileLine(const std::string& database, const std::string& user,
                             const std::string& password);

// The login passwords a password file in libpq's format holds, by user name; where a user has
// several lines the first counts, as libpq reads them. Raises core::Error naming the file when
// it cannot be read.
std::map<std::string, std::string> readLoginPasswords(const std::filesystem::path& file);

}  // namespace erpdb
