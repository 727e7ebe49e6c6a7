#pragma once

#include <set>
#include <string>

#include "platform/core/ascii_case.h"

namespace erpdb_bench {

// The end of the parenthesis that opens at `open`.
inline size_t closingParenthesis(const std::string& sql, size_t open) {
    int depth = 0;
    for (size_t i = open; i < sql.size(); ++i) {
        if (sql[i] == '(')
            ++depth;
        if (sql[i] == ')' && --depth == 0)
            return i;
    }
    return sql.size();
}

// A hand-written list as PostgreSQL spells it: the ERP's names are upper case on the server, so
// every upper-case name is quoted (SQL words, parameters and text are left alone); SQLite's
// ifnull is coalesce, and an EXISTS selected as a column is a number, as SQLite gives it.
inline std::string postgresSpelling(const std::string& sql) {
    static const std::set<std::string> words = {
        "SELECT", "FROM",    "WHERE", "AND",  "OR",    "NOT",   "CASE", "WHEN",    "THEN",
        "ELSE",   "END",     "AS",    "JOIN", "LEFT",  "ON",    "IS",   "NULL",    "EXISTS",
        "IN",     "BETWEEN", "UNION", "ALL",  "ORDER", "GROUP", "BY",   "DISTINCT"};
    std::string out;
    for (size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        if (c == '\'') {
            const size_t end = sql.find('\'', i + 1);
            out += sql.substr(i, end + 1 - i);
            i = end + 1;
            continue;
        }
        if (!core::isAsciiLetter(c) && c != '_') {
            out += c;
            ++i;
            continue;
        }
        size_t end = i;
        while (end < sql.size() && (core::isAsciiLetterOrDigit(sql[end]) || sql[end] == '_')) {
            ++end;
        }
        const std::string word = sql.substr(i, end - i);
        const bool parameter = i > 0 && sql[i - 1] == ':';
        bool upperCase = true;
        for (char w : word)
            upperCase = upperCase && core::asciiUpper(w) == w;
        if (word == "EXISTS" && sql.compare(end, 2, " (") == 0) {
            const size_t close = closingParenthesis(sql, end + 1);
            if (sql.compare(close + 1, 4, " AS ") == 0) {
                out += "CAST(EXISTS " + postgresSpelling(sql.substr(end + 1, close - end)) +
                       " AS integer)";
                i = close + 1;
                continue;
            }
        }
        if (word == "ifnull") {
            out += "coalesce";
        } else if (!parameter && upperCase && !words.count(word)) {
            out += "\"" + word + "\"";
        } else {
            out += word;
        }
        i = end;
    }
    return out;
}

}  // namespace erpdb_bench
