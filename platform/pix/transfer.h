#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pix {

// What an answer may weigh once decompressed, unless a setting says otherwise (never more than
// the ceiling).
constexpr size_t kDefaultMaxInflatedBytes = 8u << 20;
constexpr size_t kMaxInflatedBytes = 64u << 20;

// The body as the application reads it: decompressed when `contentEncoding` names gzip,
// compress or deflate and the body starts with a gzip, zlib or zip signature; otherwise (or
// when it does not inflate) unchanged. Throws core::Error rather than inflate past
// `maxInflatedBytes`.
std::string decodeBody(const std::string& body, std::string_view contentEncoding,
                       size_t maxInflatedBytes);

// "{XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX}", a random (version 4) GUID.
std::string newGuid();

// A new charge identifier: a GUID's 32 hexadecimal digits.
std::string newTxId();

std::string trim(std::string_view text);

}  // namespace pix
