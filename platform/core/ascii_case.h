#pragma once

#include <string>
#include <string_view>

namespace core {

// Case folding of the 26 unaccented Latin letters only, whatever the process locale says:
// names, keywords, header fields and hex digits compare this way. Every other byte, UTF-8
// sequences included, is kept as it is. The C library's classes and folding follow the
// locale, which a Qt host sets from the user's environment: in a Latin-1 locale they take
// accented bytes for letters.
constexpr bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool isAsciiLetterOrDigit(char c) {
    return isAsciiLetter(c) || (c >= '0' && c <= '9');
}

constexpr char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string asciiUpper(std::string_view text);
std::string asciiLower(std::string_view text);

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);
bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);

}  // namespace core
