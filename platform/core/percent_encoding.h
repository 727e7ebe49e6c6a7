#pragma once

#include <string>
#include <string_view>

namespace core {

// Percent-encoding (RFC 3986) of everything but the unreserved characters and `alsoKept`.
std::string percentEncoded(std::string_view text, std::string_view alsoKept = {});

}  // namespace core
