#include "platform/db/oracle/sql_tokenizer.h"

#include <algorithm>
#include <cctype>

#include "platform/core/ascii_case.h"
#include "platform/db/database_error.h"

namespace db::oracle {
namespace {

bool isWordStart(char c) {
    return core::isAsciiLetter(c) || c == '_';
}

bool isWordPart(char c) {
    return core::isAsciiLetterOrDigit(c) || c == '_' || c == '$' || c == '#';
}

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Characters that stand alone as Oracle SQL punctuation. "@" (database links) and "%"
// (attributes) are Oracle's but not translated: the parser refuses them where they stand.
bool isSingleSymbol(char c) {
    return std::string_view("(),.;+-*/=<>@%").find(c) != std::string_view::npos;
}

[[noreturn]] void invalidCharacter() {
    throw DatabaseError("ORA-00911: invalid character");
}

void checkIdentifierLength(std::string_view name) {
    if (name.size() > maxIdentifierBytes)
        throw DatabaseError("ORA-00972: identifier is too long");
}

class Tokenizer {
  public:
    explicit Tokenizer(std::string_view sql) : sql_(sql) {}

    std::vector<Token> run() {
        std::vector<Token> tokens;
        while (skipTrivia()) {
            tokens.push_back(next());
        }
        tokens.push_back({TokenKind::End, sql_.substr(sql_.size()), sql_.size()});
        return tokens;
    }

  private:
    // Skips blanks and comments; false at the end of the text.
    bool skipTrivia() {
        while (pos_ < sql_.size()) {
            const char c = sql_[pos_];
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++pos_;
            } else if (sql_.substr(pos_, 2) == "--") {
                const size_t end = sql_.find('\n', pos_);
                pos_ = end == std::string_view::npos ? sql_.size() : end + 1;
            } else if (sql_.substr(pos_, 2) == "/*") {
                const size_t end = sql_.find("*/", pos_ + 2);
                if (end == std::string_view::npos) {
                    throw DatabaseError("ORA-01742: comment not properly terminated");
                }
                pos_ = end + 2;
            } else {
                return true;
            }
        }
        return false;
    }

    Token make(TokenKind kind, size_t start) {
        return {kind, sql_.substr(start, pos_ - start), start};
    }

    Token next() {
        const size_t start = pos_;
        const char c = sql_[pos_];
        if (isWordStart(c)) {
            while (pos_ < sql_.size() && isWordPart(sql_[pos_]))
                ++pos_;
            checkIdentifierLength(sql_.substr(start, pos_ - start));
            return make(TokenKind::Word, start);
        }
        if (c == '\'') {
            quotedString();
            return make(TokenKind::String, start);
        }
        if (c == '"') {
            quotedName();
            return make(TokenKind::QuotedName, start);
        }
        if (isDigit(c) || (c == '.' && pos_ + 1 < sql_.size() && isDigit(sql_[pos_ + 1]))) {
            number();
            return make(TokenKind::Number, start);
        }
        if (c == ':' && pos_ + 1 < sql_.size() && isWordPart(sql_[pos_ + 1])) {
            ++pos_;
            while (pos_ < sql_.size() && isWordPart(sql_[pos_]))
                ++pos_;
            return make(TokenKind::Parameter, start);
        }
        static constexpr std::string_view pairs[] = {
            "||", "<>", "!=", "^=", "<=", ">=", ":=", "=>"};
        for (std::string_view pair : pairs) {
            if (sql_.substr(pos_, 2) == pair) {
                pos_ += 2;
                return make(TokenKind::Symbol, start);
            }
        }
        if (!isSingleSymbol(c))
            invalidCharacter();
        ++pos_;
        return make(TokenKind::Symbol, start);
    }

    void quotedString() {
        ++pos_;
        while (true) {
            const size_t end = sql_.find('\'', pos_);
            if (end == std::string_view::npos)
                throw DatabaseError("ORA-01756: quoted string not properly terminated");
            pos_ = end + 1;
            if (pos_ < sql_.size() && sql_[pos_] == '\'') {
                ++pos_;  // doubled quote inside the text
            } else {
                return;
            }
        }
    }

    // Oracle's quoted names hold neither a double quote nor a NUL, so the name ends at the
    // next quote and its text can be handed on between quotes as it stands.
    void quotedName() {
        const size_t end = sql_.find('"', pos_ + 1);
        if (end == std::string_view::npos)
            throw DatabaseError("ORA-01740: missing double quote in identifier");
        const std::string_view name = sql_.substr(pos_ + 1, end - pos_ - 1);
        if (name.empty())
            throw DatabaseError("ORA-01741: illegal zero-length identifier");
        checkIdentifierLength(name);
        pos_ = end + 1;
    }

    void number() {
        while (pos_ < sql_.size() && isDigit(sql_[pos_]))
            ++pos_;
        if (pos_ < sql_.size() && sql_[pos_] == '.' &&
            !(pos_ + 1 < sql_.size() && sql_[pos_ + 1] == '.')) {
            ++pos_;
            while (pos_ < sql_.size() && isDigit(sql_[pos_]))
                ++pos_;
        }
        if (pos_ < sql_.size() && (sql_[pos_] == 'e' || sql_[pos_] == 'E')) {
            size_t p = pos_ + 1;
            if (p < sql_.size() && (sql_[p] == '+' || sql_[p] == '-'))
                ++p;
            if (p < sql_.size() && isDigit(sql_[p])) {
                pos_ = p;
                while (pos_ < sql_.size() && isDigit(sql_[pos_]))
                    ++pos_;
            }
        }
    }

    std::string_view sql_;
    size_t pos_ = 0;
};

}  // namespace

std::vector<Token> tokenize(std::string_view sql) {
    // The engine reads text only up to a NUL: anything after one would vanish unseen.
    if (sql.find('\0') != std::string_view::npos)
        invalidCharacter();
    return Tokenizer(sql).run();
}

std::string upper(std::string_view word) {
    return core::asciiUpper(word);
}

std::string quoted(std::string_view text, char quote) {
    std::string out(1, quote);
    for (char c : text) {
        out += c;
        if (c == quote)
            out += quote;
    }
    return out + quote;
}

std::string unquotedLiteral(std::string_view token) {
    std::string text;
    text.reserve(token.size());
    for (size_t i = 1; i + 1 < token.size(); ++i) {
        text += token[i];
        if (token[i] == '\'')
            ++i;  // the second quote of a doubled one
    }
    return text;
}

bool isPlainIdentifier(std::string_view name) {
    if (name.empty() || name.size() > maxIdentifierBytes || !core::isAsciiLetter(name.front())) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), isWordPart);
}

}  // namespace db::oracle
