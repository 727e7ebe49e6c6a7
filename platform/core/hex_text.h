#pragma once

#include <string>
#include <string_view>

namespace core {

// `bytes` as lower-case hex, two digits a byte: digests and random salts are kept this way.
std::string lowerHex(std::string_view bytes);

}  // namespace core
