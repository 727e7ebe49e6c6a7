#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace db::oracle {

// The text every match of a LIKE pattern (no ESCAPE) begins with: what stands before its first
// "%" or "_".
std::string_view fixedStart(std::string_view pattern);

// The smallest text, byte by byte, above every text that begins with `start`; none when no
// text is (an empty start, or one of 0xFF bytes only).
std::optional<std::string> textAfterEveryExtension(std::string_view start);

}  // namespace db::oracle
