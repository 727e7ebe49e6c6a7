#include "platform/xls/sheet_name.h"

#include <algorithm>

#include "platform/xls/error.h"
#include "platform/xls/utf16.h"

namespace xls {

void checkSheetName(std::string_view name) {
    const std::u16string wide = toUtf16(name);
    const std::string quoted = "\"" + std::string(name) + "\"";
    if (wide.empty() || wide.size() > kMaxSheetNameLength) {
        throw Error("o nome de planilha " + quoted + " deve ter de 1 a 31 caracteres");
    }
    if (wide.find_first_of(u":\\/?*[]") != std::u16string::npos) {
        throw Error("o nome de planilha " + quoted +
                    " contém um destes caracteres: : \\ / ? * [ ]");
    }
    if (wide.front() == u'\'' || wide.back() == u'\'') {
        throw Error("o nome de planilha " + quoted + " começa ou termina com apóstrofo");
    }
}

// Only ASCII letters are folded; names differing in the case of other letters count as
// different.
std::u16string sheetNameKey(std::u16string_view name) {
    std::u16string key(name);
    for (char16_t& c : key) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - u'a' + u'A');
        }
    }
    return key;
}

std::u16string continuationSheetName(std::u16string_view name, std::uint32_t n) {
    const std::u16string suffix = toUtf16(" (" + std::to_string(n) + ")");
    std::u16string base(name.substr(0, std::min(name.size(), kMaxSheetNameLength - suffix.size())));
    // Never leave half a surrogate pair at the cut.
    if (!base.empty() && base.back() >= 0xD800 && base.back() <= 0xDBFF) {
        base.pop_back();
    }
    return base + suffix;
}

}  // namespace xls
