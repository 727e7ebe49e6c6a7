#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace db::oracle {

enum class TokenKind {
    Word,        // unquoted identifier or keyword
    QuotedName,  // "identifier", quotes included; never holds a quote of its own
    String,      // 'text', quotes included
    Number,
    Parameter,  // :name or :1, colon included
    Symbol,     // operators and punctuation, two-character operators as one token
    End,
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view text;
    size_t offset = 0;
};

// Oracle's longest identifier, in bytes.
inline constexpr size_t maxIdentifierBytes = 128;

// Splits Oracle SQL into tokens. Comments and blanks separate tokens and are dropped; the
// tokens view `sql`, which must outlive them. The list always ends with an End token.
// Raises DatabaseError on an unterminated string, quoted name or comment, on a name Oracle
// would not take, and on any character that is not Oracle SQL: brackets and backquotes, which
// other engines read as quoted names, a NUL, or a lone "?", "$", "#" or "@".
std::vector<Token> tokenize(std::string_view sql);

// The keyword or identifier in upper case, as Oracle folds unquoted names.
std::string upper(std::string_view word);

// Whether `name` is an identifier Oracle takes without quotes: a letter, then letters, digits,
// "_", "$" or "#", at most maxIdentifierBytes long.
bool isPlainIdentifier(std::string_view name);

// `text` between `quote`s, each quote inside doubled: a name (") or a literal (') however the
// engine reads it.
std::string quoted(std::string_view text, char quote);
inline std::string quotedName(std::string_view name) {
    return quoted(name, '"');
}
// The text a String token holds: its quotes taken off, each doubled quote made one.
std::string unquotedLiteral(std::string_view token);

}  // namespace db::oracle
