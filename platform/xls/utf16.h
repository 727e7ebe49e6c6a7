#pragma once

#include <string>
#include <string_view>

namespace xls {

// Converts UTF-8 text to UTF-16, the character set of every string in a BIFF8 workbook.
// Raises xls::Error on bytes that are not valid UTF-8, naming the text's position.
std::u16string toUtf16(std::string_view utf8);
// Converts well-formed UTF-16 (as toUtf16 makes it) back to UTF-8.
std::string toUtf8(std::u16string_view utf16);

}  // namespace xls
