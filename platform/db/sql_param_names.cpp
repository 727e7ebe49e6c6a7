#include "platform/db/sql_param_names.h"

#include <algorithm>

#include "platform/db/text_compare.h"

namespace db {
namespace {

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || c == '#' || static_cast<unsigned char>(c) >= 0x80;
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

}  // namespace

std::vector<std::string> sqlParamNames(std::string_view sql) {
    std::vector<std::string> names;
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
            std::string name(sql.substr(i + 1, end - i - 1));
            if (std::none_of(names.begin(), names.end(),
                             [&](const std::string& n) { return equalsIgnoreCase(n, name); })) {
                names.push_back(std::move(name));
            }
            i = end;
        } else {
            i += (c == ':' && next == ':') ? 2 : 1;
        }
    }
    return names;
}

}  // namespace db
