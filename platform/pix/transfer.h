#pragma once

#include <string>
#include <string_view>

namespace pix {

// The body as the application reads it: decompressed when `contentEncoding` names gzip,
// compress or deflate and the body starts with a gzip, zlib or zip signature; otherwise (or
// when it does not inflate) unchanged.
std::string decodeBody(const std::string& body, std::string_view contentEncoding);

// The URL a "Location:" answer leads to: the header value up to its first ";", trimmed. Taken
// as it stands when absolute ("http://", "https://", "ftp://", "www."); "//host/..." takes the
// previous scheme, "/path" the previous origin; anything else replaces the previous URL's last
// segment.
std::string redirectTarget(std::string_view previousUrl, std::string_view location);

// Percent-encoding of everything but the unreserved characters.
std::string urlEncode(std::string_view text);

// "{XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX}", a random (version 4) GUID.
std::string newGuid();

// A new charge identifier: a GUID's 32 hexadecimal digits.
std::string newTxId();

std::string trim(std::string_view text);

}  // namespace pix
