/*
 * Matches and lowers text by ASCII case only: every byte outside A–Z, including those of multibyte
 * characters, compares and copies unchanged.
 */
#include "platform/db/text_compare.h"

#include <algorithm>

namespace db {
namespace {

char lower(char c) {
    // 32 is the distance from each ASCII capital to its small letter.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

}  // namespace

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

std::string asciiLower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

}  // namespace db
