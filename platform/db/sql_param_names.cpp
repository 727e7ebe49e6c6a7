/*
 * Scans a statement's text for ":name" parameter references, stepping over quoted runs and
 * comments so that colons inside them are never taken as references. sqlParamNames and
 * numberParams share the same scan and the same case-insensitive lookup of a name in the list
 * built so far. The first keeps each name once, in order of first occurrence. The second also
 * rebuilds the text, writing "$k" for each reference, where k is its name's 1-based place in that
 * list.
 */
#include "platform/db/sql_param_names.h"

#include <algorithm>

#include "platform/core/ascii_case.h"

namespace db {
namespace {

// Bytes from 0x80 up also count, so a name written in UTF-8 letters is kept whole.
bool isNameChar(char c) {
    return core::isAsciiLetterOrDigit(c) || c == '_' || c == '$' || c == '#' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Position just past a quoted run that starts at `pos` with `quote`; a doubled quote is part of
// the run. An unterminated run ends with the text.
size_t skipQuoted(std::string_view sql, size_t pos, char quote) {
    for (size_t i = pos + 1; i < sql.size(); ++i) {
        if (sql[i] == quote) {
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                ++i;
                continue;
            }
            return i + 1;
        }
    }
    return sql.size();
}

size_t skipComment(std::string_view sql, size_t pos) {
    if (sql[pos + 1] == '-') {
        const size_t end = sql.find('\n', pos);
        return end == std::string_view::npos ? sql.size() : end + 1;
    }
    const size_t end = sql.find("*/", pos + 2);
    return end == std::string_view::npos ? sql.size() : end + 2;
}

// Calls `found(start, end)` for every parameter reference, ":" included.
template <typename Found>
void scanParams(std::string_view sql, Found found) {
    size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        const char next = i + 1 < sql.size() ? sql[i + 1] : '\0';
        if (c == '\'' || c == '"') {
            i = skipQuoted(sql, i, c);
        } else if ((c == '-' && next == '-') || (c == '/' && next == '*')) {
            i = skipComment(sql, i);
        } else if (c == ':' && isNameChar(next)) {
            size_t end = i + 1;
            while (end < sql.size() && isNameChar(sql[end])) {
                ++end;
            }
            found(i, end);
            i = end;
        } else {
            // A "::" is stepped over as a pair so that its second colon cannot start a reference:
            // "x::int" yields no parameter.
            i += (c == ':' && next == ':') ? 2 : 1;
        }
    }
}

// The position of `name` in `names`, matched without regard to case; names.size() if absent.
size_t indexOf(const std::vector<std::string>& names, std::string_view name) {
    size_t k = 0;
    while (k < names.size() && !core::equalsIgnoringAsciiCase(names[k], name)) {
        ++k;
    }
    return k;
}

}  // namespace

std::vector<std::string> sqlParamNames(std::string_view sql) {
    std::vector<std::string> names;
    scanParams(sql, [&](size_t start, size_t end) {
        // The name leaves out the leading colon.
        const std::string_view name = sql.substr(start + 1, end - start - 1);
        if (indexOf(names, name) == names.size()) {
            names.emplace_back(name);
        }
    });
    return names;
}

NumberedParams numberParams(std::string_view sql) {
    NumberedParams out;
    size_t copied = 0;
    scanParams(sql, [&](size_t start, size_t end) {
        const std::string_view name = sql.substr(start + 1, end - start - 1);
        const size_t k = indexOf(out.names, name);
        if (k == out.names.size()) {
            out.names.emplace_back(name);
        }
        // For "a = :x or b = :X" the text becomes "a = $1 or b = $1" and names is {"x"}: the
        // second spelling matches the first, and the first spelling is the one kept.
        out.sql += sql.substr(copied, start - copied);
        out.sql += "$" + std::to_string(k + 1);
        copied = end;
    });
    // Copies whatever follows the last reference, or the whole text when there was none.
    out.sql += sql.substr(copied);
    return out;
}

}  // namespace db
