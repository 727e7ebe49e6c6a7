#include "platform/db/oracle/number_sql.h"

#include <algorithm>
#include <cctype>

namespace db::oracle {
namespace {

std::string operands(const std::vector<TranslatedExpr>& args) {
    std::string out;
    for (size_t i = 0; i < args.size(); ++i)
        out += (i ? ", " : "") + numberOperand(args[i]);
    return out;
}

}  // namespace

std::string numberOperand(const TranslatedExpr& e) {
    return e.decimalSql.empty() ? e.sql : e.decimalSql;
}

void setNumberForm(TranslatedExpr& e, const std::string& decimal) {
    e.decimalSql = decimal;
    e.sql = "oracle_number(" + decimal + ")";
    e.kind = TranslatedExpr::Kind::Other;
}

TranslatedExpr arithmetic(const TranslatedExpr& left, char op, const TranslatedExpr& right) {
    const char* function = op == '+'   ? "oracle_add"
                           : op == '-' ? "oracle_subtract"
                           : op == '*' ? "oracle_multiply"
                                       : "oracle_divide";
    TranslatedExpr e;
    e.addQualifiers(left);
    e.addQualifiers(right);
    e.outerQualifier = left.outerQualifier.empty() ? right.outerQualifier : left.outerQualifier;
    const std::string call =
        std::string(function) + "(" + numberOperand(left) + ", " + numberOperand(right) + ")";
    const bool leftDate = left.kind == TranslatedExpr::Kind::Date;
    const bool rightDate = right.kind == TranslatedExpr::Kind::Date;
    if (leftDate != rightDate && (op == '+' || op == '-')) {
        // A date moved by days is a date: the engine compares it as it is, on its indexes.
        e.sql = call;
        e.kind = TranslatedExpr::Kind::Date;
        return e;
    }
    setNumberForm(e, call);
    return e;
}

TranslatedExpr negation(const TranslatedExpr& operand) {
    TranslatedExpr e = operand;
    setNumberForm(e, "oracle_subtract(0, " + numberOperand(operand) + ")");
    return e;
}

std::optional<std::pair<size_t, size_t>> numberFunctionArity(const std::string& name) {
    if (name == "ROUND" || name == "TRUNC")
        return std::pair<size_t, size_t>{1, 2};
    if (name == "MOD")
        return std::pair<size_t, size_t>{2, 2};
    if (name == "TO_NUMBER" || name == "SUM" || name == "AVG")
        return std::pair<size_t, size_t>{1, 1};
    return std::nullopt;
}

TranslatedExpr numberCall(const std::string& name, const std::string& distinct,
                          const std::vector<TranslatedExpr>& args) {
    std::string function = "oracle_" + name;
    std::transform(function.begin(), function.end(), function.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    TranslatedExpr e;
    setNumberForm(e, function + "(" + distinct + operands(args) + ")");
    return e;
}

std::optional<std::string> exactComparison(const TranslatedExpr& left, const std::string& op,
                                           const TranslatedExpr& right) {
    if (left.decimalSql.empty() && right.decimalSql.empty())
        return std::nullopt;
    return "oracle_compare(" + numberOperand(left) + ", " + numberOperand(right) + ") " + op + " 0";
}

void keepLiteralDigits(TranslatedExpr& literal) {
    const size_t digits =
        static_cast<size_t>(std::count_if(literal.sql.begin(), literal.sql.end(),
                                          [](unsigned char c) { return std::isdigit(c) != 0; }));
    if (digits > 15)
        literal.decimalSql = "'" + literal.sql + "'";
}

}  // namespace db::oracle
