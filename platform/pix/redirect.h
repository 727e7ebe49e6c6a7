#pragma once

#include <string>
#include <string_view>

namespace pix {

// The URL a "Location:" answer leads to: the header value up to its first ";", trimmed. An
// absolute URL ("http://", "https://", "ftp://") is taken as it stands; "//host/..." and
// "www.host/..." take the previous scheme, "/path" the previous origin; anything else replaces
// the previous URL's last segment.
std::string redirectTarget(std::string_view previousUrl, std::string_view location);

// Why a request may not follow a redirect from `from` to `to`; empty when it may. Only http
// and https are followed, https never leads to http, and a request that carries credentials
// stays within its origin: a token or a secret never reaches a server it was not meant for.
std::string redirectRefusal(std::string_view from, std::string_view to, bool carriesCredentials);

}  // namespace pix
