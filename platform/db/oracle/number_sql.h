#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/oracle/translated_expr.h"

namespace db::oracle {

// How the translated SQL spells Oracle's NUMBER arithmetic; the one place that knows it.
//
// SQLite has no exact decimals. A tree of arithmetic (+ - * /, unary minus, ROUND, TRUNC, MOD,
// TO_NUMBER) becomes one call of the dialect's calculator (oracle_number_functions.h) with
// the tree's operations in postfix order and its operands as arguments, so that the
// intermediate results stay exact decimals. An expression that computes a number carries two
// forms: `decimalSql`, which hands the exact result to the next number function (a value
// beyond what a REAL holds travels as a BLOB of its digits), and `sql`, the same value as
// the rest of the statement reads it: the nearest REAL. Columns, subquery results and stored
// values are therefore REALs standing for their shortest decimal, and the engine compares
// them exactly as they are.

// The form a number function takes of an operand.
std::string numberOperand(const TranslatedExpr& e);

// Gives `e` the number form `decimal`, and the engine form read from it.
void setNumberForm(TranslatedExpr& e, const std::string& decimal);
// Gives `e` (CASE, DECODE, NVL), whose engine form is built from its parts' engine forms, the
// number form built from their number forms.
void carryNumberForm(TranslatedExpr& e, const std::string& decimal);

// first op1 term1 op2 term2 ...: the operators of one precedence level (+ - || or * /),
// evaluated left to right. Each run of arithmetic is one calculator call and each run of ||
// one concatenation; a run wraps the runs before it. The text is written once at the end, so
// a chain costs time in proportion to its length however its runs alternate. + and - also move
// dates by days; a known date (SYSDATE, TO_DATE) moved by days stays a date and has no number
// form. The result's qualifiers are left to the caller.
TranslatedExpr operatorChain(TranslatedExpr first, std::vector<ChainLink> links);
TranslatedExpr negation(const TranslatedExpr& operand);

// The fewest and most arguments of Oracle's function NAME (upper case) when it is a NUMBER
// function that numberCall spells; nullopt for any other function.
std::optional<std::pair<size_t, size_t>> numberFunctionArity(const std::string& name);
// ROUND, TRUNC, MOD, FLOOR, CEIL, SIGN, POWER, TO_NUMBER, SUM or AVG over the operands' number
// forms; also ADD_MONTHS, LAST_DAY and MONTHS_BETWEEN, whose dates and months the calculator
// takes as it takes ROUND and TRUNC of a date.
TranslatedExpr numberCall(const std::string& name, const std::string& distinct,
                          const std::vector<TranslatedExpr>& args);

// left op right (op in SQLite's spelling) compared exactly, when either side computes a
// number; nullopt leaves the comparison to the engine, which keeps its indexes.
std::optional<std::string> exactComparison(const TranslatedExpr& left, const std::string& op,
                                           const TranslatedExpr& right);

// value [NOT] BETWEEN low AND high compared exactly, with each side written once; nullopt
// when no side computes a number.
std::optional<std::string> exactBetween(const TranslatedExpr& value, const TranslatedExpr& low,
                                        const TranslatedExpr& high, bool negated);

// TO_NUMBER of `e` as the engine reads it, for text facing a number.
std::string convertedToNumber(const TranslatedExpr& e);

// A number literal with more digits than a REAL keeps gets its digits as its number form.
void keepLiteralDigits(TranslatedExpr& literal);

}  // namespace db::oracle
