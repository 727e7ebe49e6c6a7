#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace http {

// Where a URL leads: scheme and host in lower case, and the port, the scheme's own when the
// URL names none. Two URLs of the same origin reach the same server the same way.
struct Origin {
    std::string scheme;
    std::string host;
    int port = 0;

    friend bool operator==(const Origin&, const Origin&) = default;
};

// The origin of an absolute URL; nullopt when the text is not one.
std::optional<Origin> originOf(std::string_view url);

}  // namespace http
