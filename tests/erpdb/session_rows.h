#pragma once

#include <string>
#include <vector>

namespace erpdb_test {

// The settings rows a host writes for the library (VORTA.VORTA_SESSION), on the connection of
// the database named `databaseName`.
void writeSessionRow(const std::string& databaseName, const std::string& name,
                     const std::string& value, int order);
std::vector<std::string> sessionRowNames(const std::string& databaseName);

}  // namespace erpdb_test
