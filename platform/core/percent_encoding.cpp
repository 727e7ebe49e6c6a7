#include "platform/core/percent_encoding.h"

#include "platform/core/ascii_case.h"

namespace core {
namespace {

// ASCII's letters and digits only: the C library's classes follow the process locale, which
// in a Latin-1 locale would leave accented bytes unencoded.
bool isUnreserved(char c) {
    return isAsciiLetterOrDigit(c) || c == '-' || c == '_' || c == '.' || c == '~';
}

}  // namespace

std::string percentEncoded(std::string_view text, std::string_view alsoKept) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (isUnreserved(c) || alsoKept.find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace core
