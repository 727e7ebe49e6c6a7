#pragma once

#include <string>
#include <string_view>

namespace search {

// The only two ways text from outside (what the user typed, a column name) enters a statement.
//
// A standard SQL string literal: enclosed in single quotes, every single quote inside doubled.
// The statement reaches the server as NUL-terminated text, so a NUL character could never be part
// of a literal; it is left out rather than allowed to cut the statement short.
std::string sqlStringLiteral(std::string_view value);

// A double-quoted identifier, every double quote inside doubled (NUL left out as above).
std::string sqlQuotedIdentifier(std::string_view name);

}  // namespace search
