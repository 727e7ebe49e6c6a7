#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace core {

// The whole content of a file of at most `maxBytes`; an empty file gives an empty text. A
// folder, a file that cannot be read or one larger than the limit raises core::Error naming it.
std::string readWholeFile(const std::filesystem::path& path, std::uintmax_t maxBytes);

}  // namespace core
