#include "platform/db/oracle/number_sql.h"

#include <algorithm>
#include <cctype>

namespace db::oracle {
namespace {

using Kind = TranslatedExpr::Kind;

struct Program {
    std::vector<std::string> steps;
    std::vector<std::string> operands;
};

// An expression as a program: its own, a literal as a constant, anything else as an operand.
Program programOf(const TranslatedExpr& e) {
    if (!e.program.empty())
        return {e.program, e.programOperands};
    if (e.kind == Kind::Number)
        return {{"#" + e.sql}, {}};
    return {{"$0"}, {numberOperand(e)}};
}

// Appends `b` to `a`, numbering b's operands after a's.
void append(Program& a, const Program& b) {
    const size_t offset = a.operands.size();
    for (const std::string& step : b.steps) {
        a.steps.push_back(step[0] == '$' ? "$" + std::to_string(offset + std::stoul(step.substr(1)))
                                         : step);
    }
    a.operands.insert(a.operands.end(), b.operands.begin(), b.operands.end());
}

std::string call(const char* calculator, const Program& p) {
    std::string steps;
    for (const std::string& step : p.steps)
        steps += (steps.empty() ? "" : " ") + step;
    std::string out = std::string(calculator) + "('" + steps + "'";
    for (const std::string& operand : p.operands)
        out += ", " + operand;
    return out + ")";
}

void setProgram(TranslatedExpr& e, Program p) {
    e.decimalSql = call("oracle_calculate_exact", p);
    e.sql = call("oracle_calculate", p);
    e.program = std::move(p.steps);
    e.programOperands = std::move(p.operands);
    e.kind = Kind::Other;
}

}  // namespace

std::string numberOperand(const TranslatedExpr& e) {
    return e.decimalSql.empty() ? e.sql : e.decimalSql;
}

void setNumberForm(TranslatedExpr& e, const std::string& decimal) {
    e.decimalSql = decimal;
    e.sql = "oracle_number(" + decimal + ")";
    e.program.clear();
    e.programOperands.clear();
    e.kind = Kind::Other;
}

void carryNumberForm(TranslatedExpr& e, const std::string& decimal) {
    e.decimalSql = decimal;
    e.program.clear();
    e.programOperands.clear();
    e.kind = Kind::Other;
}

TranslatedExpr arithmetic(const TranslatedExpr& left, char op, const TranslatedExpr& right) {
    TranslatedExpr e;
    e.addQualifiers(left);
    e.addQualifiers(right);
    e.outerQualifier = left.outerQualifier.empty() ? right.outerQualifier : left.outerQualifier;
    Program p = programOf(left);
    append(p, programOf(right));
    p.steps.emplace_back(1, op);
    const bool leftDate = left.kind == Kind::Date;
    const bool rightDate = right.kind == Kind::Date;
    if (leftDate != rightDate && (op == '+' || op == '-')) {
        // A date moved by days is a date: the engine compares it as it is, on its indexes.
        e.sql = call("oracle_calculate", p);
        e.program = std::move(p.steps);
        e.programOperands = std::move(p.operands);
        e.kind = Kind::Date;
        return e;
    }
    setProgram(e, std::move(p));
    return e;
}

TranslatedExpr negation(const TranslatedExpr& operand) {
    TranslatedExpr e = operand;
    Program p = programOf(operand);
    p.steps.push_back("neg");
    setProgram(e, std::move(p));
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
    TranslatedExpr e;
    if (name == "SUM" || name == "AVG") {
        const std::string aggregate = name == "SUM" ? "oracle_sum(" : "oracle_avg(";
        setNumberForm(e, aggregate + distinct + numberOperand(args[0]) + ")");
        return e;
    }
    Program p = programOf(args[0]);
    for (size_t i = 1; i < args.size(); ++i)
        append(p, programOf(args[i]));
    std::string step = name == "TO_NUMBER" ? "number" : name == "MOD" ? "mod" : name;
    std::transform(step.begin(), step.end(), step.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name == "ROUND" || name == "TRUNC")
        step += std::to_string(args.size());
    p.steps.push_back(step);
    setProgram(e, std::move(p));
    return e;
}

std::optional<std::string> exactComparison(const TranslatedExpr& left, const std::string& op,
                                           const TranslatedExpr& right) {
    if (left.decimalSql.empty() && right.decimalSql.empty())
        return std::nullopt;
    return "oracle_compare(" + numberOperand(left) + ", " + numberOperand(right) + ") " + op + " 0";
}

std::string convertedToNumber(const TranslatedExpr& e) {
    return call("oracle_calculate", {{"$0", "number"}, {e.sql}});
}

void keepLiteralDigits(TranslatedExpr& literal) {
    const size_t digits =
        static_cast<size_t>(std::count_if(literal.sql.begin(), literal.sql.end(),
                                          [](unsigned char c) { return std::isdigit(c) != 0; }));
    if (digits > 15)
        literal.decimalSql = "'" + literal.sql + "'";
}

}  // namespace db::oracle
