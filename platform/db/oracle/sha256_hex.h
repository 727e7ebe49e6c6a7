#pragma once

#include <string>
#include <string_view>

namespace db::oracle {

// The SHA-256 of `data` in lower-case hex, as role passwords are kept and answered.
std::string sha256Hex(std::string_view data);

}  // namespace db::oracle
