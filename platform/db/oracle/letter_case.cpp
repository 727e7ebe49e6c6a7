#include "platform/db/oracle/letter_case.h"

#include <locale.h>
#include <wctype.h>

#include "platform/core/ascii_case.h"
#include "platform/db/database_error.h"

namespace db::oracle {
namespace {

// glibc's C.UTF-8 locale carries the full Unicode case tables; the process locale is left
// alone.
locale_t unicodeLocale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) {
        throw DatabaseError("The C.UTF-8 locale is not available for UPPER and LOWER");
    }
    return locale;
}

// Decodes one UTF-8 sequence at `i`; returns its length, 0 when it is not valid.
size_t decode(std::string_view text, size_t i, char32_t& out) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    size_t length = b0 < 0x80         ? 1
                    : (b0 >> 5) == 6  ? 2
                    : (b0 >> 4) == 14 ? 3
                    : (b0 >> 3) == 30 ? 4
                                      : 0;
    if (length == 0 || i + length > text.size())
        return 0;
    out = length == 1 ? b0 : length == 2 ? b0 & 0x1F : length == 3 ? b0 & 0x0F : b0 & 0x07;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        out = (out << 6) | (byte(i + k) & 0x3F);
    }
    return length;
}

void encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// ASCII, most of what a name holds, changes case without the locale's tables: a search over
// every client applies this to each row.
template <typename Map, typename AsciiMap>
std::string mapLetters(std::string_view text, Map map, AsciiMap ascii) {
    const locale_t locale = unicodeLocale();
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            out += ascii(text[i++]);
            continue;
        }
        char32_t c = 0;
        const size_t length = decode(text, i, c);
        if (length == 0) {
            out += text[i++];
            continue;
        }
        encode(static_cast<char32_t>(map(static_cast<wint_t>(c), locale)), out);
        i += length;
    }
    return out;
}

}  // namespace

std::string toUpperText(std::string_view text) {
    return mapLetters(text, towupper_l, [](char c) { return core::asciiUpper(c); });
}

std::string toLowerText(std::string_view text) {
    return mapLetters(text, towlower_l, [](char c) { return core::asciiLower(c); });
}

}  // namespace db::oracle
