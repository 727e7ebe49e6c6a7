#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace db {

// Splits at CR LF, LF or CR; a trailing line break adds no empty line.
std::vector<std::string> splitLines(std::string_view text);

// Each line followed by CR LF; empty for no lines.
std::string joinLines(const std::vector<std::string>& lines);

}  // namespace db
