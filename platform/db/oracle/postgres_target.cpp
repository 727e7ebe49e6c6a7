#include "platform/db/oracle/postgres_target.h"

#include "platform/core/ascii_case.h"
#include "platform/db/database_error.h"
#include "platform/db/oracle/postgres_support.h"
#include "platform/db/oracle/sql_tokenizer.h"

namespace db::oracle {
namespace {

using Kind = TranslatedExpr::Kind;

std::string supportCall(const std::string& name, const std::string& args) {
    return "\"ORACLE\"." + quotedName(name) + "(" + args + ")";
}

// A value as || and LIKE read it: Oracle's text of a number or a date.
std::string asText(const TranslatedExpr& e) {
    if (e.kind == Kind::String || e.kind == Kind::Null)
        return e.sql;
    return supportCall("TO_CHAR", e.sql);
}

// An operand of arithmetic: Oracle reads text as a number there. A parameter may be a date
// when it is moved by days; otherwise it is read as a number too.
std::string arithmeticOperand(const std::string& sql, Kind kind, bool byDays) {
    if (kind == Kind::String || (kind == Kind::Parameter && !byDays))
        return supportCall("TO_NUMBER", sql);
    return sql;
}

// Oracle's GREATEST and LEAST are NULL when any argument is; the server's skip NULLs.
std::string nullWhenAnyNull(const std::string& call, const std::vector<TranslatedExpr>& args) {
    std::string anyNull;
    for (const TranslatedExpr& a : args)
        anyNull += (anyNull.empty() ? "" : " OR ") + a.sql + " IS NULL";
    return "CASE WHEN " + anyNull + " THEN NULL ELSE " + call + " END";
}

// The members of FROM that share an alias (Oracle resolves a column of such an alias in
// whichever of them has it) become one derived table of all their columns; a column that more
// than one of them has is then ambiguous, as in Oracle.
std::vector<const FromItem*> mergedDuplicates(const std::vector<const FromItem*>& required,
                                              std::vector<FromItem>& merged) {
    std::vector<const FromItem*> out;
    merged.reserve(required.size());
    for (size_t i = 0; i < required.size(); ++i) {
        const FromItem* item = required[i];
        if (item->alias.empty() || item->ansiJoin) {
            out.push_back(item);
            continue;
        }
        bool seen = false;
        for (size_t j = 0; j < i; ++j)
            seen = seen || (required[j]->alias == item->alias && !required[j]->ansiJoin);
        if (seen)
            continue;
        std::vector<const FromItem*> same;
        for (size_t j = i; j < required.size(); ++j) {
            if (required[j]->alias == item->alias && !required[j]->ansiJoin)
                same.push_back(required[j]);
        }
        if (same.size() == 1) {
            out.push_back(item);
            continue;
        }
        std::string body;
        for (size_t k = 0; k < same.size(); ++k) {
            body += (k ? " CROSS JOIN " : "") + same[k]->source + " AS " +
                    quotedName(item->alias + " " + std::to_string(k + 1));
        }
        FromItem combined = *item;
        combined.source = "(SELECT * FROM " + body + ")";
        combined.sql = combined.source + " AS " + quotedName(item->alias);
        merged.push_back(std::move(combined));
        out.push_back(&merged.back());
    }
    return out;
}

}  // namespace

void PostgresTarget::addStatement(std::string sql) {
    PgStatement statement;
    statement.sql = std::move(sql);
    statement.slots = std::move(slots_);
    translation_->statements.push_back(std::move(statement));
    slots_.clear();
    numbers_.clear();
    clockNumber_ = 0;
}

// The password never reaches the server: it answers the server's challenge for the role with
// a hash of the challenge and the password's salted hash.
void PostgresTarget::addSetRole(const std::string& role,
                                const std::optional<std::string>& password) {
    translation_->sessionKey = "ROLE";
    if (!password) {
        const bool none = upper(role) == "NONE";
        PgStatement set;
        set.sql = "SELECT set_config('role', $1, false)";
        set.slots.push_back({"", none ? std::string("none") : role});
        translation_->statements.push_back(std::move(set));
        return;
    }
    PgStatement challenge;
    challenge.sql = "SELECT salt, challenge FROM \"ORACLE\".\"ROLE_CHALLENGE\"($1)";
    challenge.slots.push_back({"", role});
    PgStatement answer;
    answer.sql = "SELECT \"ORACLE\".\"SET_ROLE\"($1, $2)";
    answer.slots.push_back({"", role});
    answer.slots.push_back({"", std::nullopt, true});
    answer.answer = [secret = *password](const postgres::Result& previous) {
        if (previous.rows() != 1 || previous.columns() != 2)
            throw DatabaseError("ORA-01979: missing or invalid password for role");
        return std::vector<std::string>{roleChallengeAnswer(
            std::string(previous.text(0, 1)), std::string(previous.text(0, 0)), secret)};
    };
    translation_->statements.push_back(std::move(challenge));
    translation_->statements.push_back(std::move(answer));
}

void PostgresTarget::addRoutineCall(const std::string& name,
                                    const std::vector<TranslatedExpr>& args) {
    addStatement("SELECT " + routineCall(name, args));
}

void PostgresTarget::addNothing() {
    addStatement("SELECT NULL WHERE false");
}

// Catalogue views are views of the server in their owner's schema; DUAL is the dialect's.
TranslationTarget::TableName PostgresTarget::tableName(const std::vector<std::string>& parts) {
    std::string qualified;
    std::string sql;
    for (const std::string& p : parts) {
        qualified += (qualified.empty() ? "" : ".") + p.substr(1, p.size() - 2);
        sql += (sql.empty() ? "" : ".") + p;
    }
    if (qualified == "DUAL" || qualified == "SYS.DUAL")
        return {"\"ORACLE\".\"DUAL\"", true};
    return {sql, false};
}

// The server wants a name for every subquery in FROM.
std::string PostgresTarget::subqueryAlias() {
    return quotedName("SUBQUERY " + std::to_string(++subqueries_));
}

// The server's JOIN binds closer than a comma, so an ON clause could not name a table of the
// comma list before it: with outer joins the list is joined by CROSS JOIN, which the planner
// orders as freely as a comma.
JoinedFrom PostgresTarget::joinFromList(const std::vector<FromItem>& items,
                                        const std::vector<TranslatedExpr>& conditions) {
    OuterJoinPlan plan = planOuterJoins(items, conditions);
    std::vector<FromItem> merged;
    const std::vector<const FromItem*> required = mergedDuplicates(plan.required, merged);
    const std::string separator = plan.optional.empty() ? ", " : " CROSS JOIN ";
    JoinedFrom joined;
    for (const FromItem* item : required)
        joined.from += (joined.from.empty() ? "" : separator) + item->sql;
    for (const OuterJoinPlan::Optional& optional : plan.optional)
        joined.from += " LEFT JOIN " + optional.item->sql + " ON " + onClause(optional);
    joined.where = std::move(plan.where);
    return joined;
}

// An escape string (E'...'), read the same way whatever standard_conforming_strings and
// backslash_quote say: a plain literal's backslash is an ordinary character only while the first
// is on, and a login may turn it off for itself. Every backslash and every quote is doubled, so
// no character of the text can end the literal or escape the next one.
std::string PostgresTarget::textLiteral(std::string_view text) {
    std::string out = "E'";
    out.reserve(text.size() + 3);
    for (const char c : text) {
        if (c == '\\' || c == '\'')
            out += c;
        out += c;
    }
    return out + "'";
}

// The same name is the same number throughout one statement.
std::string PostgresTarget::parameter(std::string_view name) {
    const std::string key(name);
    auto found = numbers_.find(key);
    if (found == numbers_.end()) {
        slots_.push_back({key, std::nullopt});
        found = numbers_.emplace(key, slots_.size()).first;
    }
    return "$" + std::to_string(found->second);
}

// The server's clock, unless the program's clock is fixed: then SYSDATE is the moment it
// stands at, as on the embedded engine, so that a statement sees the day the program sees.
std::string PostgresTarget::sysdate() {
    if (clockNumber_ == 0) {
        PgStatement::Slot clock;
        clock.fixedClock = true;
        slots_.push_back(std::move(clock));
        clockNumber_ = slots_.size();
    }
    return "COALESCE($" + std::to_string(clockNumber_) + "::timestamp(0), LOCALTIMESTAMP(0))";
}

// "OWNER.PACKAGE.ROUTINE" is the function "PACKAGE.ROUTINE" of the schema OWNER.
std::string PostgresTarget::routineCall(const std::string& name,
                                        const std::vector<TranslatedExpr>& args) {
    const size_t dot = name.find('.');
    const std::string function = dot == std::string::npos ? quotedName(name)
                                                          : quotedName(name.substr(0, dot)) + "." +
                                                                quotedName(name.substr(dot + 1));
    return function + "(" + joinedArgs(args) + ")";
}

// + and - are the dialect's operators, which also move a date by days; / divides to Oracle's
// 38 digits; each run of || is one concatenation that reads NULL as empty text.
TranslatedExpr PostgresTarget::chain(TranslatedExpr first, std::vector<ChainLink> links) {
    std::string current = first.sql;
    Kind kind = first.kind;
    std::vector<std::string> texts;
    auto closeConcatenation = [&] {
        if (texts.empty())
            return;
        std::string args;
        for (const std::string& t : texts)
            args += (args.empty() ? "" : ", ") + t;
        current = "nullif(concat(" + args + "), '')";
        kind = Kind::String;
        texts.clear();
    };
    for (const ChainLink& link : links) {
        if (link.op == "||") {
            if (texts.empty()) {
                TranslatedExpr left;
                left.sql = current;
                left.kind = kind;
                texts.push_back(asText(left));
            }
            texts.push_back(asText(link.term));
            continue;
        }
        closeConcatenation();
        const bool byDays = link.op == "+" || link.op == "-";
        const std::string left = arithmeticOperand(current, kind, byDays);
        const std::string right = arithmeticOperand(link.term.sql, link.term.kind, byDays);
        if (link.op == "/") {
            current = supportCall("DIVIDE", left + ", " + right);
        } else if (link.op == "*") {
            current = "(" + left + " * " + right + ")";
        } else {
            current = "(" + left + " OPERATOR(\"ORACLE\"." + link.op + ") " + right + ")";
        }
        kind = Kind::Other;
    }
    closeConcatenation();
    TranslatedExpr e;
    e.sql = std::move(current);
    e.kind = kind;
    return e;
}

TranslatedExpr PostgresTarget::negation(const TranslatedExpr& operand) {
    TranslatedExpr e;
    e.sql = "-(" + operand.sql + ")";
    return e;
}

// NUMBER is the server's exact numeric; AVG divides as Oracle's division does.
TranslatedExpr PostgresTarget::numberCall(const std::string& name, const std::string& distinct,
                                          const std::vector<TranslatedExpr>& args) {
    TranslatedExpr e;
    if (name == "SUM") {
        e.sql = "sum(" + distinct + args[0].sql + ")";
    } else if (name == "AVG") {
        e.sql = supportCall(
            "DIVIDE", "sum(" + distinct + args[0].sql + "), count(" + distinct + args[0].sql + ")");
    } else {
        e.sql = supportCall(name, joinedArgs(args));
    }
    return e;
}

std::string PostgresTarget::toNumber(const TranslatedExpr& e) {
    return supportCall("TO_NUMBER", e.sql);
}

std::string PostgresTarget::likeOperand(const TranslatedExpr& e) {
    return e.kind == Kind::Parameter ? e.sql : asText(e);
}

std::string PostgresTarget::nullSafeEquals(const std::string& a, const std::string& b) {
    return a + " IS NOT DISTINCT FROM " + b;
}

std::optional<std::string> PostgresTarget::nullSafeCaseOperand(const std::string& e) {
    (void)e;
    return std::nullopt;
}

std::string PostgresTarget::smallerLimit(const std::string& a, const std::string& b) {
    return "least(" + a + ", " + b + ")";
}

std::string PostgresTarget::functionCall(const std::string& name, const std::string& distinct,
                                         std::vector<TranslatedExpr>& args) {
    struct Mapping {
        const char* oracle;
        const char* server;
        size_t least;
        size_t most;
    };
    static const Mapping mappings[] = {
        {"NVL", "coalesce", 2, 2},  {"ABS", "abs", 1, 1},     {"COALESCE", "coalesce", 2, 255},
        {"NULLIF", "nullif", 2, 2}, {"COUNT", "count", 1, 1}, {"MIN", "min", 1, 1},
        {"MAX", "max", 1, 1},
    };
    // Oracle's functions that the server has under the same name in the schema "ORACLE",
    // where they take numbers, dates and text as Oracle does.
    static const Mapping support[] = {
        {"TO_CHAR", "", 1, 2}, {"TO_DATE", "", 1, 2}, {"SUBSTR", "", 2, 3},
        {"UPPER", "", 1, 1},   {"LOWER", "", 1, 1},   {"LENGTH", "", 1, 1},
        {"INSTR", "", 2, 4},   {"REPLACE", "", 2, 3}, {"LPAD", "", 2, 3},
        {"RPAD", "", 2, 3},    {"INITCAP", "", 1, 1}, {"TRANSLATE", "", 3, 3},
    };
    for (const Mapping& m : support) {
        if (name != m.oracle)
            continue;
        requireArgs(name, args, m.least, m.most);
        return supportCall(name, joinedArgs(args));
    }
    if (name == "NVL2") {
        requireArgs(name, args, 3, 3);
        return "CASE WHEN " + args[0].sql + " IS NOT NULL THEN " + args[1].sql + " ELSE " +
               args[2].sql + " END";
    }
    if (name == "GREATEST" || name == "LEAST") {
        requireArgs(name, args, 2, 255);
        return nullWhenAnyNull(core::asciiLower(name) + "(" + joinedArgs(args) + ")", args);
    }
    if (name == "TRIM" || name == "LTRIM" || name == "RTRIM") {
        requireArgs(name, args, 1, 2);
        const std::string server = name == "TRIM" ? "btrim" : name == "LTRIM" ? "ltrim" : "rtrim";
        std::string text = server + "(" + asText(args[0]);
        if (args.size() > 1)
            text += ", " + args[1].sql;
        return "nullif(" + text + "), '')";
    }
    for (const Mapping& m : mappings) {
        if (name != m.oracle)
            continue;
        requireArgs(name, args, m.least, m.most);
        return std::string(m.server) + "(" + distinct + joinedArgs(args) + ")";
    }
    unsupported("the function " + name);
}

}  // namespace db::oracle
