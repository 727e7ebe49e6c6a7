#pragma once

#include <string>
#include <vector>

namespace db::oracle {

// One expression after translation, with what the FROM-clause rewriting needs to know of it.
struct TranslatedExpr {
    // String is a literal; FoldedColumn UPPER or LOWER of a column, always text or null.
    enum class Kind {
        Other,
        Number,
        String,
        Null,
        Parameter,
        Column,
        Date,
        RowNumber,
        FoldedColumn
    };

    std::string sql;
    // For a text literal: the text it holds, as Oracle read it.
    std::string literalText;
    // For an expression that computes a number: the form in which the dialect's number
    // functions pass it to each other, exact to 38 digits (see number_sql.h). Empty otherwise.
    std::string decimalSql;
    // For an arithmetic expression: its operations in postfix order ("$0 #100 /") over the
    // SQL of its operands, which number_sql spells as one call of the engine.
    std::vector<std::string> program;
    std::vector<std::string> programOperands;
    Kind kind = Kind::Other;
    std::vector<std::string> qualifiers;  // table aliases its column references name, upper case

    // An alias may be listed more than once: looking for it on every addition would make a
    // long chain of conditions cost the square of its length.
    void addQualifier(const std::string& alias) { qualifiers.push_back(alias); }
    void addQualifiers(const TranslatedExpr& other) {
        qualifiers.insert(qualifiers.end(), other.qualifiers.begin(), other.qualifiers.end());
    }
    std::string outerQualifier;             // the alias marked "(+)" in it, empty when none
    std::string columnName;                 // for a column reference: the name a result column gets
    std::vector<TranslatedExpr> conjuncts;  // the terms of a top-level AND chain
    // For a condition ROWNUM <= n, ROWNUM < n or ROWNUM = 1: the number of rows it lets
    // through, as SQL; empty otherwise.
    std::string rowLimit;
};

// One operator of a chain and the term on its right: op is "+", "-", "*", "/" or "||".
struct ChainLink {
    std::string op;
    TranslatedExpr term;
};

}  // namespace db::oracle
