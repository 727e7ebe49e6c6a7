#pragma once

#include <string>
#include <string_view>

namespace db {

// Names of databases, parameters and fields are matched without regard to ASCII case.
bool equalsIgnoreCase(std::string_view a, std::string_view b);
std::string asciiLower(std::string_view text);

}  // namespace db
