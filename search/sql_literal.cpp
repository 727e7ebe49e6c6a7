/*
 * Both helpers share one routine. It wraps the text in the given quote, doubles that quote
 * wherever it appears inside, and drops NUL characters. Example: O'Brien becomes 'O''Brien'.
 */
#include "search/sql_literal.h"

namespace search {
namespace {

std::string quoted(std::string_view text, char quote) {
    std::string out;
    out.reserve(text.size() + 2);
    out += quote;
    for (const char c : text) {
        if (c == '\0') {
            continue;
        }
        if (c == quote) {
            out += quote;
        }
        out += c;
    }
    out += quote;
    return out;
}

}  // namespace

std::string sqlStringLiteral(std::string_view value) {
    return quoted(value, '\'');
}

std::string sqlQuotedIdentifier(std::string_view name) {
    return quoted(name, '"');
}

}  // namespace search
