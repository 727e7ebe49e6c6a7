#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/oracle/outer_join.h"
#include "platform/db/oracle/translated_expr.h"

namespace db::oracle {

// An engine the Oracle translator writes for. The translator reads the Oracle statement and
// decides what it means; the target spells each construct in its engine's SQL and gathers the
// statements that result. Names reach a target already between quotes, in upper case unless
// Oracle's text quoted them.
class TranslationTarget {
  public:
    virtual ~TranslationTarget() = default;

    // ---- the statements that result, in order ------------------------------------------
    virtual void addStatement(std::string sql) = 0;
    // SET ROLE role [IDENTIFIED BY password]; no password for one without IDENTIFIED BY.
    virtual void addSetRole(const std::string& role,
                            const std::optional<std::string>& password) = 0;
    // A call of a server routine as a statement of a PL/SQL block: `name` as written
    // ("OWNER.PACKAGE.ROUTINE", quotes removed).
    virtual void addRoutineCall(const std::string& name,
                                const std::vector<TranslatedExpr>& args) = 0;
    // What a block with nothing to do runs.
    virtual void addNothing() = 0;

    // ---- queries ---------------------------------------------------------------------------
    // An item of the select list whose rows the statement returns to its caller: a number as
    // exactly as the expression computes it.
    virtual std::string resultColumn(const TranslatedExpr& e) = 0;
    // A table or view as written (parts between quotes); `renamed` when the text names it
    // otherwise, so that the FROM entry gets the written name as its alias.
    struct TableName {
        std::string sql;
        bool renamed = false;
    };
    virtual TableName tableName(const std::vector<std::string>& parts) = 0;
    // The alias a subquery in FROM gets when the statement gives it none; empty when the
    // engine needs none.
    virtual std::string subqueryAlias() = 0;
    // A member of a compound query that Oracle's text put between parentheses.
    virtual std::string parenthesizedTerm(const std::string& query) = 0;
    // The FROM clause and WHERE conditions of a comma-joined FROM list with its (+) joins.
    virtual JoinedFrom joinFromList(const std::vector<FromItem>& items,
                                    const std::vector<TranslatedExpr>& conditions) = 0;

    // ---- expressions -----------------------------------------------------------------------
    // A text literal holding `text`, spelt so that the engine reads it as Oracle does, a
    // backslash being an ordinary character, whatever the session's settings.
    virtual std::string textLiteral(std::string_view text) = 0;
    // A reference to the caller's parameter NAME (":NAME" in the text).
    virtual std::string parameter(std::string_view name) = 0;
    virtual std::string sysdate() = 0;
    virtual std::string user() = 0;
    virtual std::string rowNumber() = 0;
    // A call of a server routine in an expression; `name` as in addRoutineCall.
    virtual std::string routineCall(const std::string& name,
                                    const std::vector<TranslatedExpr>& args) = 0;

    // Numbers: a literal as read, arithmetic and || chains, unary minus, the NUMBER functions
    // (number_sql.h on the embedded engine), and text or a parameter read as a number.
    virtual void numberLiteral(TranslatedExpr& literal) = 0;
    virtual TranslatedExpr chain(TranslatedExpr first, std::vector<ChainLink> links) = 0;
    virtual TranslatedExpr negation(const TranslatedExpr& operand) = 0;
    virtual TranslatedExpr numberCall(const std::string& name, const std::string& distinct,
                                      const std::vector<TranslatedExpr>& args) = 0;
    virtual std::string toNumber(const TranslatedExpr& e) = 0;

    // What LIKE compares: Oracle reads any value as its text there.
    virtual std::string likeOperand(const TranslatedExpr& e) = 0;
    // What follows a LIKE without ESCAPE: Oracle's LIKE has no escape character then.
    virtual std::string defaultLikeEscape() = 0;
    // `like`, a LIKE without ESCAPE of folded text `value` (UPPER or LOWER of a column) with a
    // literal `pattern` that has a fixed start, written so that an index on the folded column
    // serves it: every match lies between that start and the first text after every text that
    // begins with it.
    virtual std::string likeWithinFixedStart(const std::string& like, const TranslatedExpr& value,
                                             const TranslatedExpr& pattern) = 0;
    // a and b equal, NULL matching NULL, as DECODE compares.
    virtual std::string nullSafeEquals(const std::string& a, const std::string& b) = 0;
    // For DECODE of a subject larger than a name or a value with searches that are not
    // literals: the subject and each search written so that a simple CASE compares them with
    // NULL matching NULL; nullopt when the engine has no such form (the subject is then
    // written again for each search).
    virtual std::optional<std::string> nullSafeCaseOperand(const std::string& e) = 0;
    // COUNT(*).
    virtual std::string countAll() = 0;
    // The smaller of two row limits.
    virtual std::string smallerLimit(const std::string& a, const std::string& b) = 0;
    // Oracle's built-in function NAME (upper case, not DECODE and not a NUMBER function of
    // numberCall) over its translated arguments; raises DatabaseError for a function it does
    // not know and for a wrong number of arguments.
    virtual std::string functionCall(const std::string& name, const std::string& distinct,
                                     std::vector<TranslatedExpr>& args) = 0;
};

// Raises ORA-00909 when `args` has fewer than `least` or more than `most` arguments.
void requireArgs(const std::string& name, const std::vector<TranslatedExpr>& args, size_t least,
                 size_t most);

// The arguments' SQL, separated by commas.
std::string joinedArgs(const std::vector<TranslatedExpr>& args);

[[noreturn]] void unsupported(const std::string& construct);

// Reads one Oracle statement (a query, DML, a PL/SQL block of calls and DML, SET ROLE) and
// has `target` write what it means. Raises DatabaseError naming the construct when a part of
// it has no translation.
void translateStatement(std::string_view sql, TranslationTarget& target);

}  // namespace db::oracle
