#include "platform/db/oracle/number_sql.h"

#include <algorithm>
#include <cctype>

#include "platform/core/ascii_case.h"
#include "platform/core/hex_text.h"

namespace db::oracle {
namespace {

using Kind = TranslatedExpr::Kind;

struct Program {
    std::vector<std::string> steps;
    std::vector<std::string> operands;
};

// A BLOB literal of the text's bytes: the form a number beyond a REAL travels in.
std::string blobOf(std::string_view text) {
    return "X'" + core::lowerHex(text) + "'";
}

// An expression as a program: its own, a literal as a constant, anything else as an operand.
Program programOf(TranslatedExpr e) {
    if (!e.program.empty())
        return {std::move(e.program), std::move(e.programOperands)};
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

std::string stepsText(const Program& p) {
    std::string steps;
    for (const std::string& step : p.steps)
        steps += (steps.empty() ? "" : " ") + step;
    return steps;
}

std::string call(const char* calculator, const Program& p) {
    std::string out = std::string(calculator) + "('" + stepsText(p) + "'";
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

// A known date moved by days is a date: the engine compares it as it is, on its indexes.
void setDateProgram(TranslatedExpr& e, Program p) {
    e.decimalSql.clear();
    e.sql = call("oracle_calculate", p);
    e.program = std::move(p.steps);
    e.programOperands = std::move(p.operands);
    e.kind = Kind::Date;
}

// A run of one operator chain. Every run but the first wraps the runs before it, its "inner",
// which it reads as its first operand; the first run either wraps the chain's first term or,
// when arithmetic, takes that term into its own program.
struct Run {
    bool concat = false;
    bool wrapsInner = false;
    Program program;                 // arithmetic; operand 0 stands for the inner when wrapping
    std::vector<std::string> parts;  // concatenation: what follows the inner
    Kind kind = Kind::Other;         // arithmetic: Date when its value is a date
};

// The calculator that hands a run's value to the run around it.
const char* innerCalculator(const Run& run) {
    return run.kind == Kind::Date ? "oracle_calculate" : "oracle_calculate_exact";
}

// The runs [0, count) as their last one hands its value on, written outside in: each run's
// opening, the innermost text, then each run's closing.
std::string innerText(const std::vector<Run>& runs, size_t count, const std::string& firstTerm) {
    std::string out;
    for (size_t i = count; i-- > 0;) {
        const Run& run = runs[i];
        if (!run.wrapsInner) {
            out += call(innerCalculator(run), run.program);
        } else if (run.concat) {
            out += "oracle_concat(";
        } else {
            out += std::string(innerCalculator(run)) + "('" + stepsText(run.program) + "', ";
        }
    }
    if (runs.front().wrapsInner)
        out += firstTerm;
    for (size_t i = 0; i < count; ++i) {
        const Run& run = runs[i];
        if (!run.wrapsInner)
            continue;
        const std::vector<std::string>& rest = run.concat ? run.parts : run.program.operands;
        for (size_t k = run.concat ? 0 : 1; k < rest.size(); ++k)
            out += ", " + rest[k];
        out += ")";
    }
    return out;
}

void addArithmetic(Run& run, const std::string& op, TranslatedExpr term) {
    const bool termDate = term.kind == Kind::Date;
    const bool runDate = run.kind == Kind::Date;
    append(run.program, programOf(std::move(term)));
    run.program.steps.push_back(op);
    run.kind = runDate != termDate && (op == "+" || op == "-") ? Kind::Date : Kind::Other;
}

std::vector<Run> runsOf(TranslatedExpr& first, std::vector<ChainLink>& links) {
    std::vector<Run> runs;
    for (ChainLink& link : links) {
        const bool concat = link.op == "||";
        if (runs.empty() || runs.back().concat != concat) {
            Run run;
            run.concat = concat;
            run.wrapsInner = concat || !runs.empty();
            if (!run.wrapsInner) {
                run.kind = first.kind;
                run.program = programOf(std::move(first));
            } else if (!concat) {
                run.program = {{"$0"}, {std::string()}};
            }
            runs.push_back(std::move(run));
        }
        Run& run = runs.back();
        if (concat) {
            run.parts.push_back(numberOperand(link.term));
        } else {
            addArithmetic(run, link.op, std::move(link.term));
        }
    }
    return runs;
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

TranslatedExpr operatorChain(TranslatedExpr first, std::vector<ChainLink> links) {
    if (links.empty())
        return first;
    const std::string firstTerm = numberOperand(first);
    std::vector<Run> runs = runsOf(first, links);
    Run& last = runs.back();
    const std::string inner = last.wrapsInner ? innerText(runs, runs.size() - 1, firstTerm) : "";
    TranslatedExpr e;
    if (last.concat) {
        e.sql = "oracle_concat(" + inner;
        for (const std::string& part : last.parts)
            e.sql += ", " + part;
        e.sql += ")";
        return e;
    }
    if (last.wrapsInner)
        last.program.operands.front() = inner;
    if (last.kind == Kind::Date) {
        setDateProgram(e, std::move(last.program));
    } else {
        setProgram(e, std::move(last.program));
    }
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
    if (name == "MOD" || name == "POWER" || name == "ADD_MONTHS" || name == "MONTHS_BETWEEN")
        return std::pair<size_t, size_t>{2, 2};
    if (name == "TO_NUMBER" || name == "SUM" || name == "AVG" || name == "FLOOR" ||
        name == "CEIL" || name == "SIGN" || name == "LAST_DAY")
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
    std::string step = name == "TO_NUMBER" ? "number"
                       : name == "MOD"     ? "mod"
                                           : core::asciiLower(name);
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

std::optional<std::string> exactBetween(const TranslatedExpr& value, const TranslatedExpr& low,
                                        const TranslatedExpr& high, bool negated) {
    if (value.decimalSql.empty() && low.decimalSql.empty() && high.decimalSql.empty())
        return std::nullopt;
    return std::string(negated ? "NOT " : "") + "oracle_between(" + numberOperand(value) + ", " +
           numberOperand(low) + ", " + numberOperand(high) + ")";
}

std::string convertedToNumber(const TranslatedExpr& e) {
    return call("oracle_calculate", {{"$0", "number"}, {e.sql}});
}

void keepLiteralDigits(TranslatedExpr& literal) {
    const size_t digits =
        static_cast<size_t>(std::count_if(literal.sql.begin(), literal.sql.end(),
                                          [](unsigned char c) { return std::isdigit(c) != 0; }));
    if (digits > 15)
        literal.decimalSql = blobOf(literal.sql);
}

}  // namespace db::oracle
