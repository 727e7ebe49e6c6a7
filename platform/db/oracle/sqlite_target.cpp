#include "platform/db/oracle/sqlite_target.h"

#include "platform/core/ascii_case.h"
#include "platform/db/database_error.h"
#include "platform/db/oracle/number_sql.h"
#include "platform/db/oracle/sql_tokenizer.h"

namespace db::oracle {
namespace {

std::string quoteLiteral(std::string_view text) {
    return quoted(text, '\'');
}

std::string routineCallText(const std::string& name, const std::vector<TranslatedExpr>& args) {
    std::string call = "oracle_call(" + quoteLiteral(name);
    for (const TranslatedExpr& arg : args)
        call += ", " + arg.sql;
    return call + ")";
}

}  // namespace

void SqliteTarget::addStatement(std::string sql) {
    translation_.statements.push_back(std::move(sql));
}

void SqliteTarget::addSetRole(const std::string& role, const std::optional<std::string>& password) {
    addStatement("SELECT oracle_set_role(" + quoteLiteral(role) + ", " +
                 (password ? quoteLiteral(*password) : std::string("NULL")) + ")");
}

void SqliteTarget::addRoutineCall(const std::string& name,
                                  const std::vector<TranslatedExpr>& args) {
    addStatement("SELECT " + routineCallText(name, args));
}

void SqliteTarget::addNothing() {
    addStatement("SELECT NULL WHERE 0");
}

std::string SqliteTarget::textLiteral(std::string_view text) {
    return quoteLiteral(text);
}

// Catalogue views and DUAL are renamed to where they live.
TranslationTarget::TableName SqliteTarget::tableName(const std::vector<std::string>& parts) {
    std::string qualified;
    for (const std::string& p : parts)
        qualified += (qualified.empty() ? "" : ".") + p.substr(1, p.size() - 2);
    if (qualified == "DUAL" || qualified == "SYS.DUAL")
        return {"DUAL", false};
    const auto view = parts.size() == 2 ? views_.find(qualified) : views_.end();
    if (view != views_.end()) {
        if (!view->second.empty()) {
            throw DatabaseError("ORA-04063: view \"" + qualified +
                                "\" has errors: " + view->second);
        }
        return {"temp." + quotedName(catalogueViewName(qualified)), true};
    }
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : ".") + p;
    return {out, false};
}

// SQLite takes no parentheses around a member of a compound query.
std::string SqliteTarget::parenthesizedTerm(const std::string& query) {
    return "SELECT * FROM (" + query + ")";
}

// The tables comma-joined, then every optional one LEFT JOINed: SQLite reads a comma as a
// join, so an ON clause may name any table before it.
JoinedFrom SqliteTarget::joinFromList(const std::vector<FromItem>& items,
                                      const std::vector<TranslatedExpr>& conditions) {
    OuterJoinPlan plan = planOuterJoins(items, conditions);
    JoinedFrom joined;
    for (const FromItem* item : plan.required)
        joined.from += (joined.from.empty() ? "" : ", ") + item->sql;
    for (const OuterJoinPlan::Optional& optional : plan.optional)
        joined.from += " LEFT JOIN " + optional.item->sql + " ON " + onClause(optional);
    joined.where = std::move(plan.where);
    return joined;
}

// The engine binds parameters by name itself.
std::string SqliteTarget::parameter(std::string_view name) {
    return ":" + std::string(name);
}

std::string SqliteTarget::routineCall(const std::string& name,
                                      const std::vector<TranslatedExpr>& args) {
    return routineCallText(name, args);
}

void SqliteTarget::numberLiteral(TranslatedExpr& literal) {
    keepLiteralDigits(literal);
}

TranslatedExpr SqliteTarget::chain(TranslatedExpr first, std::vector<ChainLink> links) {
    return operatorChain(std::move(first), std::move(links));
}

TranslatedExpr SqliteTarget::negation(const TranslatedExpr& operand) {
    return oracle::negation(operand);
}

TranslatedExpr SqliteTarget::numberCall(const std::string& name, const std::string& distinct,
                                        const std::vector<TranslatedExpr>& args) {
    return oracle::numberCall(name, distinct, args);
}

std::string SqliteTarget::toNumber(const TranslatedExpr& e) {
    return convertedToNumber(e);
}

// LIKE stays first and decides; the bounds are constants, evaluated once (oracle_functions.h).
std::string SqliteTarget::likeWithinFixedStart(const std::string& like, const TranslatedExpr& value,
                                               const TranslatedExpr& pattern) {
    return "(" + like + " AND " + value.sql + " >= oracle_like_floor(" + pattern.sql + ") AND " +
           value.sql + " < oracle_like_ceiling(" + pattern.sql + "))";
}

std::string SqliteTarget::nullSafeEquals(const std::string& a, const std::string& b) {
    return a + " IS " + b;
}

// NULL stands in as an empty BLOB, which no value of a column equals.
std::optional<std::string> SqliteTarget::nullSafeCaseOperand(const std::string& e) {
    return "coalesce(" + e + ", X'')";
}

std::string SqliteTarget::functionCall(const std::string& name, const std::string& distinct,
                                       std::vector<TranslatedExpr>& args) {
    struct Mapping {
        const char* oracle;
        const char* sqlite;
        size_t least;
        size_t most;
    };
    static const Mapping mappings[] = {
        {"NVL", "ifnull", 2, 2},
        {"TO_DATE", "oracle_to_date", 1, 2},
        {"SUBSTR", "oracle_substr", 2, 3},
        {"UPPER", "oracle_upper", 1, 1},
        {"LOWER", "oracle_lower", 1, 1},
        {"LENGTH", "length", 1, 1},
        {"INSTR", "oracle_instr", 2, 4},
        {"LPAD", "oracle_lpad", 2, 3},
        {"RPAD", "oracle_rpad", 2, 3},
        {"INITCAP", "oracle_initcap", 1, 1},
        {"TRANSLATE", "oracle_translate", 3, 3},
        {"ABS", "abs", 1, 1},
        {"COALESCE", "coalesce", 2, 255},
        {"NULLIF", "nullif", 2, 2},
        {"GREATEST", "max", 2, 255},
        {"LEAST", "min", 2, 255},
        {"COUNT", "count", 1, 1},
        {"MIN", "min", 1, 1},
        {"MAX", "max", 1, 1},
    };
    if (name == "TO_CHAR") {
        // A number is written with every digit it has, not the nearest REAL's.
        requireArgs(name, args, 1, 2);
        std::string text = "oracle_to_char(" + numberOperand(args[0]);
        if (args.size() > 1)
            text += ", " + args[1].sql;
        return text + ")";
    }
    if (name == "NVL2") {
        requireArgs(name, args, 3, 3);
        return "CASE WHEN " + args[0].sql + " IS NOT NULL THEN " + args[1].sql + " ELSE " +
               args[2].sql + " END";
    }
    if (name == "REPLACE") {
        requireArgs(name, args, 2, 3);
        const std::string with = args.size() == 3 ? "ifnull(" + args[2].sql + ", '')" : "''";
        return "nullif(replace(" + args[0].sql + ", " + args[1].sql + ", " + with + "), '')";
    }
    if (name == "TRIM" || name == "LTRIM" || name == "RTRIM") {
        requireArgs(name, args, 1, 2);
        return "nullif(" + core::asciiLower(name) + "(" + joinedArgs(args) + "), '')";
    }
    for (const Mapping& m : mappings) {
        if (name != m.oracle)
            continue;
        requireArgs(name, args, m.least, m.most);
        return std::string(m.sqlite) + "(" + distinct + joinedArgs(args) + ")";
    }
    unsupported("the function " + name);
}

Translation translateStatement(std::string_view sql, const CatalogueViews& views) {
    SqliteTarget target(views);
    translateStatement(sql, target);
    return target.takeTranslation();
}

std::string catalogueViewName(const std::string& qualifiedName) {
    return qualifiedName;
}

}  // namespace db::oracle
