#include "platform/db/oracle/sql_tokenizer.h"

#include <cctype>

#include "platform/db/database_error.h"

namespace db::oracle {
namespace {

bool isWordStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isWordPart(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#';
}

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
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
            return make(TokenKind::Word, start);
        }
        if (c == '\'' || c == '"') {
            quoted(c);
            return make(c == '\'' ? TokenKind::String : TokenKind::QuotedName, start);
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
        ++pos_;
        return make(TokenKind::Symbol, start);
    }

    void quoted(char quote) {
        ++pos_;
        while (true) {
            const size_t end = sql_.find(quote, pos_);
            if (end == std::string_view::npos) {
                throw DatabaseError(quote == '\''
                                        ? "ORA-01756: quoted string not properly terminated"
                                        : "ORA-01740: missing double quote in identifier");
            }
            pos_ = end + 1;
            if (pos_ < sql_.size() && sql_[pos_] == quote) {
                ++pos_;  // doubled quote inside the text
            } else {
                return;
            }
        }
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
    return Tokenizer(sql).run();
}

std::string upper(std::string_view word) {
    std::string result(word);
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

}  // namespace db::oracle
