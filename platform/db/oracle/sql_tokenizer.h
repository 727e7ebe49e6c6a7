#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace db::oracle {

enum class TokenKind {
    Word,        // unquoted identifier or keyword
    QuotedName,  // "identifier", quotes included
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

// Splits Oracle SQL into tokens. Comments and blanks separate tokens and are dropped; the
// tokens view `sql`, which must outlive them. The list always ends with an End token.
// Raises DatabaseError on an unterminated string, quoted name or comment.
std::vector<Token> tokenize(std::string_view sql);

// The keyword or identifier in upper case, as Oracle folds unquoted names.
std::string upper(std::string_view word);

}  // namespace db::oracle
