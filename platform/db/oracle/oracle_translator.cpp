/*
 * Translates one Oracle SQL statement, or a simple BEGIN ... END block, into SQL for a
 * TranslationTarget by recursive descent over the tokenizer's tokens. Translator reads the tokens
 * with one cursor. Statement and clause methods build output text, while expression methods return
 * TranslatedExpr values that carry SQL text, table qualifiers, an outer-join (+) table, a ROWNUM
 * limit and number forms up to their callers. The target supplies every engine-specific piece
 * (names, literals, joins, function calls) and receives the finished statements through
 * addStatement and its siblings. Constructs the translator cannot express are refused through
 * unsupported, and malformed input with Oracle error codes.
 */
#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "platform/core/ascii_case.h"
#include "platform/db/database_error.h"
#include "platform/db/oracle/like_bounds.h"
#include "platform/db/oracle/number_sql.h"
#include "platform/db/oracle/sql_tokenizer.h"
#include "platform/db/oracle/translation_target.h"

namespace db::oracle {
namespace {

using Kind = TranslatedExpr::Kind;

// How deep queries and expressions may nest. SQLite's parser takes about as many levels, and
// the call stack holds them with room to spare.
constexpr int maxNestingDepth = 100;

// Words that end an expression or a FROM entry and so can never be an alias.
bool isReserved(const std::string& word) {
    // Callers upper-case the word first, because the set holds only upper case.
    static const std::set<std::string> reserved = {
        "FROM",   "WHERE",  "GROUP", "HAVING",  "ORDER",   "UNION",    "INTERSECT", "MINUS",
        "EXCEPT", "ON",     "JOIN",  "LEFT",    "RIGHT",   "INNER",    "OUTER",     "CROSS",
        "FULL",   "AND",    "OR",    "NOT",     "THEN",    "ELSE",     "WHEN",      "END",
        "AS",     "IS",     "IN",    "LIKE",    "BETWEEN", "ASC",      "DESC",      "NULLS",
        "SET",    "VALUES", "INTO",  "CONNECT", "START",   "FOR",      "ESCAPE",    "USING",
        "WITH",   "SELECT", "BY",    "EXISTS",  "NATURAL", "DISTINCT", "MODEL",     "PIVOT"};
    return reserved.count(word) > 0;
}

// An expression may carry at most one (+) table. An empty name merges with anything and equal
// names merge; 'A' and '' give 'A', while 'A' and 'B' raise ORA-01468.
std::string mergeOuter(const std::string& a, const std::string& b) {
    if (!a.empty() && !b.empty() && a != b) {
        throw DatabaseError("ORA-01468: a predicate may reference only one outer-joined table");
    }
    return a.empty() ? b : a;
}

// Merges only the qualifiers and the (+) table; the SQL text is left to the caller.
void absorb(TranslatedExpr& into, const TranslatedExpr& part) {
    into.addQualifiers(part);
    into.outerQualifier = mergeOuter(into.outerQualifier, part.outerQualifier);
}

// Holds the whole token vector and a cursor, pos_. Each grammar method consumes the tokens of its
// construct and leaves pos_ on the first token after it.
class Translator {
    // One level of nesting for as long as it lives.
    class Nesting {
      public:
        // The check comes before the increment, so depth never passes maxNestingDepth. The
        // destructor restores the count even when a deeper level throws, which keeps depth_
        // balanced.
        explicit Nesting(int& depth) : depth_(depth) {
            if (depth_ >= maxNestingDepth) {
                throw DatabaseError("ORA-03095: expression level is too deep, maximum " +
                                    std::to_string(maxNestingDepth));
            }
            ++depth_;
        }
        ~Nesting() { --depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

      private:
        int& depth_;
    };

  public:
    // `sql` is kept as a view, so the text must outlive the translator; setRole cuts the password
    // out of it by token offsets.
    Translator(std::string_view sql, TranslationTarget& target)
        : sql_(sql), tokens_(tokenize(sql)), target_(target) {}

    void run() {
        // A leading BEGIN or DECLARE makes the whole text a block; anything else is one statement
        // with an optional ';'. Tokens left over after either raise ORA-00933, so two statements
        // in one text are refused.
        if (isWord("BEGIN") || isWord("DECLARE")) {
            block();
        } else {
            statement();
            if (isSymbol(";"))
                take();
        }
        if (peek().kind != TokenKind::End) {
            throw DatabaseError("ORA-00933: SQL command not properly ended");
        }
    }

  private:
    // ---- token access -------------------------------------------------------------------

    const Token& peek(size_t ahead = 0) const {
        // Lookahead past the end is clamped to the last token, so isWord(..., 2) near the end
        // reads that token and never goes beyond the vector.
        return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)];
    }
    // `word` is given in upper case; the token may be written in any case.
    bool isWord(std::string_view word, size_t ahead = 0) const {
        const Token& t = peek(ahead);
        return t.kind == TokenKind::Word && core::equalsIgnoringAsciiCase(t.text, word);
    }
    bool isSymbol(std::string_view symbol, size_t ahead = 0) const {
        const Token& t = peek(ahead);
        return t.kind == TokenKind::Symbol && t.text == symbol;
    }
    // Never moves past an End token, so calling it again at the end keeps returning that token.
    // The reference points into tokens_.
    const Token& take() {
        const Token& t = tokens_[pos_];
        if (t.kind != TokenKind::End)
            ++pos_;
        return t;
    }
    bool acceptWord(std::string_view word) {
        if (!isWord(word))
            return false;
        take();
        return true;
    }
    // Consumes the word when it is next; otherwise throws the given Oracle message.
    void expectWord(std::string_view word, const char* oracleError) {
        if (!acceptWord(word))
            throw DatabaseError(oracleError);
    }
    void expectSymbol(std::string_view symbol) {
        // Only a missing ')' has its own message; every other missing symbol reports ORA-00936.
        if (!isSymbol(symbol)) {
            throw DatabaseError(symbol == ")" ? "ORA-00907: missing right parenthesis"
                                              : "ORA-00936: missing expression");
        }
        take();
    }
    // ---- statements ---------------------------------------------------------------------

    void statement() {
        // A leading '(' is a parenthesized query. returnsRows_ marks that query as the statement's
        // own, so its select list goes through resultColumn; INSERT ... SELECT leaves the flag
        // false.
        if (isWord("SELECT") || isWord("WITH") || isSymbol("(")) {
            returnsRows_ = true;
            return target_.addStatement(query());
        }
        if (isWord("INSERT"))
            return target_.addStatement(insert());
        if (isWord("UPDATE"))
            return target_.addStatement(update());
        if (isWord("DELETE"))
            return target_.addStatement(remove());
        // SET ROLE is not sent to the engine as SQL; setRole hands the role to the target.
        if (isWord("SET") && isWord("ROLE", 1))
            return setRole();
        // COMMIT WORK and ROLLBACK WORK become the bare upper-case word, so 'commit work' gives
        // COMMIT.
        if (isWord("COMMIT") || isWord("ROLLBACK")) {
            std::string word = upper(take().text);
            acceptWord("WORK");
            return target_.addStatement(word);
        }
        // An empty statement gives ORA-00900; any other first word is reported as untranslatable.
        if (peek().kind == TokenKind::End)
            throw DatabaseError("ORA-00900: invalid SQL statement");
        unsupported("the statement " + upper(peek().text));
    }

    // BEGIN call; DML; ... END;  A block holds routine calls, DML and NULL only.
    void block() {
        // DECLARE is refused before anything is consumed. For BEGIN the keyword is skipped and
        // statements are read until END.
        if (isWord("DECLARE"))
            unsupported("PL/SQL declarations (DECLARE)");
        take();
        bool empty = true;
        while (!isWord("END")) {
            // Without this check a missing END would loop forever, because take() never moves past
            // the End token.
            if (peek().kind == TokenKind::End) {
                throw DatabaseError("PLS-00103: Encountered the symbol \"end-of-file\"");
            }
            // 'NULL;' adds nothing to the target.
            if (isWord("NULL") && isSymbol(";", 1)) {
                take();
            } else if (isWord("INSERT")) {
                target_.addStatement(insert());
                empty = false;
            } else if (isWord("UPDATE")) {
                target_.addStatement(update());
                empty = false;
            } else if (isWord("DELETE")) {
                target_.addStatement(remove());
                empty = false;
            } else if (peek().kind == TokenKind::Word && !isPlsqlKeyword()) {
                routineCallStatement();
                empty = false;
            } else {
                unsupported("the PL/SQL statement " + upper(peek().text));
            }
            // Every statement in a block must end with ';'.
            expectSymbol(";");
        }
        // Consumes END, then an optional name after it, then an optional ';'.
        take();
        if (peek().kind == TokenKind::Word)
            take();  // END name;
        if (isSymbol(";"))
            take();
        // A block that holds only NULL statements calls addNothing instead of adding statements.
        if (empty)
            target_.addNothing();
    }

    // True for the listed control words, and for any statement with ':=' before its ';', so 'x :=
    // 1;' is refused and never read as a call.
    bool isPlsqlKeyword() const {
        static const std::set<std::string> words = {
            "IF",   "LOOP",  "FOR",   "WHILE", "BEGIN", "RETURN", "RAISE",  "EXECUTE",
            "OPEN", "FETCH", "CLOSE", "EXIT",  "GOTO",  "SELECT", "COMMIT", "ROLLBACK"};
        if (words.count(upper(peek().text)))
            return true;
        for (size_t i = 0; peek(i).kind != TokenKind::End && !isSymbol(";", i); ++i) {
            if (isSymbol(":=", i))
                return true;
        }
        return false;
    }

    // A call without parentheses, as in BEGIN proc; END;, passes no arguments.
    void routineCallStatement() {
        const std::string name = joinName(dottedName());
        std::vector<TranslatedExpr> args;
        if (isSymbol("("))
            args = arguments();
        target_.addRoutineCall(name, args);
    }

    // The two takes skip SET and ROLE, which statement already matched.
    void setRole() {
        take();
        take();
        // The role must be a word or a quoted name. nameText upper-cases a bare word and joinName
        // removes the quotes, so admin becomes ADMIN while "admin" stays admin.
        if (peek().kind != TokenKind::Word && peek().kind != TokenKind::QuotedName) {
            throw DatabaseError("ORA-01919: role does not exist");
        }
        const std::string role = joinName({nameText(take())});
        std::optional<std::string> password;
        if (acceptWord("IDENTIFIED")) {
            expectWord("BY", "ORA-00924: missing BY keyword");
            // The password runs to the end of the statement; it may start with digits.
            const size_t start = peek().offset;
            // The password is the raw source text from the first token's offset to the last
            // token's end, so blanks and symbols between its tokens are kept exactly as written.
            size_t end = start;
            while (peek().kind != TokenKind::End && !isSymbol(";")) {
                const Token& t = take();
                end = t.offset + t.text.size();
            }
            std::string_view text = sql_.substr(start, end - start);
            // Surrounding double quotes are dropped from the password.
            if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
                text = text.substr(1, text.size() - 2);
            }
            // An empty password is refused, whether nothing follows BY or the quotes hold nothing.
            if (text.empty())
                throw DatabaseError("ORA-00988: missing or invalid password(s)");
            password = std::string(text);
        }
        target_.addSetRole(role, password);
    }

    std::string insert() {
        take();
        expectWord("INTO", "ORA-00925: missing INTO keyword");
        std::string out = "INSERT INTO " + tableName().sql;
        // A '(' followed by SELECT or WITH opens a parenthesized query, not a column list, so it
        // is left for query().
        if (isSymbol("(") && !(isWord("SELECT", 1) || isWord("WITH", 1)))
            out += " (" + columnList() + ")";
        // VALUES items are translated as plain expressions. Otherwise the rest must be a query,
        // whose rows stay in the engine because returnsRows_ is false here.
        if (acceptWord("VALUES")) {
            out += " VALUES (";
            bool first = true;
            for (const TranslatedExpr& e : arguments()) {
                out += (first ? "" : ", ") + e.sql;
                first = false;
            }
            return out + ")";
        }
        return out + " " + query();
    }

    std::string update() {
        take();
        std::string out = "UPDATE " + tableName().sql;
        // Any word after the table other than SET is the table's alias and is written with AS.
        if (peek().kind == TokenKind::Word && !isWord("SET"))
            out += " AS " + nameText(take());
        expectWord("SET", "ORA-00971: missing SET keyword");
        out += " SET ";
        for (bool first = true;; first = false) {
            if (!first)
                out += ", ";
            std::vector<std::string> column = dottedName();
            out += column.back();  // SQLite takes the column without its table's alias
            expectSymbol("=");
            out += " = " + expression().sql;
            if (!isSymbol(","))
                break;
            take();
        }
        return out + whereClause();
    }

    // DELETE [FROM] table [alias] [WHERE ...]: Oracle lets FROM be left out.
    std::string remove() {
        take();
        acceptWord("FROM");
        std::string out = "DELETE FROM " + tableName().sql;
        // As in UPDATE, a word after the table other than WHERE is its alias.
        if (peek().kind == TokenKind::Word && !isWord("WHERE"))
            out += " AS " + nameText(take());
        return out + whereClause();
    }

    // Returns an empty string when there is no WHERE, so callers can always append the result.
    std::string whereClause() {
        if (!acceptWord("WHERE"))
            return "";
        return " WHERE " + condition().sql;
    }

    // ---- queries ------------------------------------------------------------------------

    // Only the statement's own query returns its rows to the caller; a subquery's and an
    // INSERT's rows stay in the engine.
    std::string query() {
        // Queries count toward the same depth as expressions, so deeply nested subqueries hit the
        // same limit.
        const Nesting nesting(depth_);
        // exchange reads the flag and clears it in one step, so any subquery met while translating
        // this one sees false. The value is passed down to each member of a compound instead.
        const bool returnsRows = std::exchange(returnsRows_, false);
        if (isWord("WITH"))
            unsupported("WITH clauses");
        std::string out = queryTerm(returnsRows);
        while (true) {
            if (acceptWord("UNION")) {
                out += acceptWord("ALL") ? " UNION ALL " : " UNION ";
            } else if (acceptWord("INTERSECT")) {
                out += " INTERSECT ";
            } else if (acceptWord("MINUS")) {
                // Oracle's MINUS is SQLite's EXCEPT.
                out += " EXCEPT ";
            } else {
                break;
            }
            out += queryTerm(returnsRows);
        }
        // ORDER BY belongs to the whole compound and is read after its last member.
        if (isWord("ORDER") && isWord("BY", 1))
            out += orderBy();
        if (isWord("FOR") && isWord("UPDATE", 1))
            unsupported("SELECT ... FOR UPDATE");
        return out;
    }

    // A member of a compound query.
    std::string queryTerm(bool returnsRows) {
        // Sets returnsRows_ again just before the nested query(), so a parenthesized member of the
        // statement's own query still returns its rows; query() clears the flag again.
        if (isSymbol("(")) {
            take();
            returnsRows_ = returnsRows;
            std::string inner = query();
            expectSymbol(")");
            return target_.parenthesizedTerm(inner);
        }
        return select(returnsRows);
    }

    std::string select(bool returnsRows) {
        expectWord("SELECT", "ORA-00928: missing SELECT keyword");
        std::string out = "SELECT ";
        if (acceptWord("DISTINCT") || acceptWord("UNIQUE"))
            out += "DISTINCT ";
        acceptWord("ALL");
        // Comparing the counter before and after the select list tells whether the list itself
        // holds an aggregate call.
        const int aggregatesBefore = aggregates_;
        out += selectList(returnsRows);
        const bool aggregated = aggregates_ != aggregatesBefore;
        expectWord("FROM", "ORA-00923: FROM keyword not found where expected");
        std::vector<FromItem> items = fromList();
        std::vector<TranslatedExpr> conditions;
        if (acceptWord("WHERE")) {
            TranslatedExpr where = condition();
            // A top-level AND arrives split into conjuncts, which are handed on one by one so that
            // joins and ROWNUM limits can be picked out of them. Any other condition goes in
            // whole.
            if (where.conjuncts.empty()) {
                conditions.push_back(std::move(where));
            } else {
                conditions = std::move(where.conjuncts);
            }
        }
        if (isWord("CONNECT") || isWord("START"))
            unsupported("hierarchical queries (CONNECT BY)");
        // ROWNUM conditions are taken out before joinFromList sees the rest, so they never reach
        // the WHERE text.
        const std::string rowLimit = takeRowLimit(conditions);
        // The target turns the FROM items and the remaining conditions into the FROM text and the
        // conditions still due in WHERE, which are written joined by AND.
        const JoinedFrom joined = target_.joinFromList(items, conditions);
        out += " FROM " + joined.from;
        for (size_t i = 0; i < joined.where.size(); ++i) {
            out += (i == 0 ? " WHERE " : " AND ") + joined.where[i];
        }
        // Read before the clauses are consumed: GROUP or HAVING next means the query groups.
        const bool grouped = isWord("GROUP") || isWord("HAVING");
        if (isWord("GROUP") && isWord("BY", 1)) {
            take();
            take();
            out += " GROUP BY " + expressionList();
        }
        if (acceptWord("HAVING"))
            out += " HAVING " + condition().sql;
        // A query without a ROWNUM condition is finished here; any ORDER BY is read by query().
        if (rowLimit.empty())
            return out;
        // ROWNUM counts the rows the FROM list and WHERE give, before grouping and ordering.
        if (grouped || aggregated || (isWord("ORDER") && isWord("BY", 1)))
            unsupported("ROWNUM limits with GROUP BY, aggregates or ORDER BY in the same query");
        // SELECT a FROM t WHERE ROWNUM < 10 AND b = 1 keeps only b = 1 in WHERE and appends LIMIT
        // (10) - 1.
        return out + " LIMIT " + rowLimit;
    }

    // The limit of a top-level ROWNUM <= n condition, taken out of the conditions.
    std::string takeRowLimit(std::vector<TranslatedExpr>& conditions) {
        // Several ROWNUM conditions combine through the target's smallerLimit, as in ROWNUM <= 10
        // AND ROWNUM < 5. erase returns the next iterator, so the loop advances only past the
        // entries it keeps.
        std::string limit;
        for (auto it = conditions.begin(); it != conditions.end();) {
            if (it->rowLimit.empty()) {
                ++it;
                continue;
            }
            limit = limit.empty() ? it->rowLimit : target_.smallerLimit(limit, it->rowLimit);
            it = conditions.erase(it);
        }
        // A RowNumber condition left at this point is a bare ROWNUM with no comparison, which
        // cannot be a limit.
        for (const TranslatedExpr& c : conditions) {
            if (c.kind == Kind::RowNumber)
                unsupported("ROWNUM outside the select list and a ROWNUM <= n condition");
        }
        return limit;
    }

    std::string selectList(bool returnsRows) {
        std::string out;
        for (bool first = true;; first = false) {
            if (!first)
                out += ", ";
            out += selectItem(returnsRows);
            if (!isSymbol(","))
                return out;
            take();
        }
    }

    std::string selectItem(bool returnsRows) {
        // * and table.* pass through without an alias or a result conversion.
        if (isSymbol("*")) {
            take();
            return "*";
        }
        if ((peek().kind == TokenKind::Word || peek().kind == TokenKind::QuotedName) &&
            isSymbol(".", 1) && isSymbol("*", 2)) {
            std::string table = nameText(take());
            take();
            take();
            return table + ".*";
        }
        // Remembers the first token so that an unaliased expression can be named after its own
        // text.
        const size_t first = pos_;
        TranslatedExpr e = expression();
        std::string alias = optionalAlias();
        if (alias.empty()) {
            // A plain column keeps its column name; any other expression gets Oracle's heading, so
            // count(*) is named "COUNT(*)".
            alias = e.kind == Kind::Column ? e.columnName : headingOf(first, pos_);
        }
        // Only the statement's own columns go through resultColumn; columns of subqueries keep
        // their plain SQL.
        return (returnsRows ? target_.resultColumn(e) : e.sql) + " AS " + alias;
    }

    // Oracle names an unaliased expression by its text in upper case without blanks.
    std::string headingOf(size_t from, size_t to) const {
        // String tokens keep their text as written, quotes included, and every other token is
        // upper-cased. The tokens are joined with nothing between them, so nvl(a, 0) gives
        // NVL(A,0).
        std::string heading;
        for (size_t i = from; i < to; ++i) {
            const Token& t = tokens_[i];
            heading += t.kind == TokenKind::String ? std::string(t.text) : upper(t.text);
        }
        return quoteName(heading);
    }

    static std::string quoteName(const std::string& name) { return quotedName(name); }

    // The alias after an expression or a table, as a quoted SQLite name; empty when none.
    std::string optionalAlias() {
        // After AS any token is taken, and a non-name raises ORA-00923 in aliasName. Without AS
        // only a quoted name or a non-reserved word counts, so a FROM after the expression ends
        // the item.
        if (acceptWord("AS"))
            return aliasName(take());
        if (peek().kind == TokenKind::QuotedName ||
            (peek().kind == TokenKind::Word && !isReserved(upper(peek().text)))) {
            return aliasName(take());
        }
        return "";
    }

    // A quoted alias keeps its exact text and quotes; a bare word is upper-cased and then quoted,
    // as Oracle folds it.
    static std::string aliasName(const Token& t) {
        if (t.kind == TokenKind::QuotedName)
            return std::string(t.text);
        if (t.kind != TokenKind::Word)
            throw DatabaseError("ORA-00923: FROM keyword not found where expected");
        return quoteName(upper(t.text));
    }

    // Oracle puts NULLs last when ascending and first when descending; SQLite the opposite.
    std::string orderBy() {
        // The two takes skip ORDER and BY, which the caller has already checked.
        take();
        take();
        std::string out = " ORDER BY ";
        for (bool first = true;; first = false) {
            if (!first)
                out += ", ";
            out += expression().sql;
            bool descending = false;
            if (acceptWord("DESC")) {
                descending = true;
                out += " DESC";
            } else if (acceptWord("ASC")) {
                out += " ASC";
            }
            if (acceptWord("NULLS")) {
                if (acceptWord("FIRST")) {
                    out += " NULLS FIRST";
                } else {
                    expectWord("LAST", "ORA-00933: SQL command not properly ended");
                    out += " NULLS LAST";
                }
            } else {
                // Without NULLS, Oracle's default is written out: ASC or no direction gives NULLS
                // LAST, and DESC gives NULLS FIRST.
                out += descending ? " NULLS FIRST" : " NULLS LAST";
            }
            if (!isSymbol(","))
                return out;
            take();
        }
    }

    // ANSI joins chain onto one item, so a JOIN b ON ... JOIN c becomes a single FromItem marked
    // ansiJoin. Commas start new items, which the target joins using the WHERE conditions.
    std::vector<FromItem> fromList() {
        std::vector<FromItem> items;
        while (true) {
            FromItem item = fromItem();
            while (isJoinKeyword()) {
                item.ansiJoin = true;
                item.sql += " " + joinOperator() + " ";
                FromItem right = fromItem();
                item.sql += right.sql;
                // A join with neither ON nor USING is also accepted, as CROSS and NATURAL joins
                // need.
                if (acceptWord("ON")) {
                    item.sql += " ON " + condition().sql;
                } else if (acceptWord("USING")) {
                    item.sql += " USING (" + columnList() + ")";
                }
            }
            items.push_back(std::move(item));
            if (!isSymbol(","))
                return items;
            take();
        }
    }

    bool isJoinKeyword() const {
        return isWord("JOIN") || isWord("INNER") || isWord("LEFT") || isWord("RIGHT") ||
               isWord("FULL") || isWord("CROSS") || isWord("NATURAL");
    }

    // Collects words such as LEFT, OUTER and NATURAL up to JOIN, so 'left outer join' gives 'LEFT
    // OUTER JOIN'. Any other token before JOIN, including the end, raises ORA-00905.
    std::string joinOperator() {
        std::string words;
        while (!isWord("JOIN")) {
            if (!isJoinKeyword() && !isWord("OUTER")) {
                throw DatabaseError("ORA-00905: missing keyword");
            }
            words += upper(take().text) + " ";
        }
        take();
        return words + "JOIN";
    }

    FromItem fromItem() {
        FromItem item;
        bool renamed = false;
        if (isSymbol("(")) {
            take();
            // A subquery in FROM has no alias of its own; when none is written, the target
            // supplies one through subqueryAlias.
            item.source = "(" + query() + ")";
            expectSymbol(")");
        } else {
            const TranslationTarget::TableName table = tableName();
            item.source = table.sql;
            renamed = table.renamed;
            // The last name part just consumed, without its quotes, is the table's default alias,
            // so scott.emp answers to EMP.
            item.alias = joinName({nameText(tokens_[pos_ - 1])});
        }
        item.sql = item.source;
        std::string alias = optionalAlias();
        // Both are empty only for a subquery with no alias written.
        if (alias.empty() && item.alias.empty())
            alias = target_.subqueryAlias();
        if (!alias.empty()) {
            item.sql += " AS " + alias;
            item.alias = joinName({alias});
        } else if (renamed) {
            item.sql += " AS " + quoteName(item.alias);
        }
        return item;
    }

    // A table or view name, as the target names it.
    TranslationTarget::TableName tableName() {
        // At most schema.table. Three or more parts are refused unless the unquoted name is
        // SYS.DUAL, and sys.dual qualifies too, because nameText upper-cases it.
        std::vector<std::string> parts = dottedName();
        const std::string qualified = joinName(parts);
        if (parts.size() > 2 && qualified != "SYS.DUAL")
            throw DatabaseError("ORA-00942: table or view does not exist");
        return target_.tableName(parts);
    }

    // name[.name...] as SQLite text (quoted names kept as they are).
    std::vector<std::string> dottedName() {
        // Each part goes through nameText, so a.b gives the quoted names A and B. A dot followed
        // by something other than a name raises ORA-00903.
        std::vector<std::string> parts;
        while (true) {
            if (peek().kind != TokenKind::Word && peek().kind != TokenKind::QuotedName) {
                throw DatabaseError("ORA-00903: invalid table name");
            }
            parts.push_back(nameText(take()));
            if (!isSymbol("."))
                return parts;
            take();
        }
    }

    // A name as the engine gets it: always between quotes, so that no word of the engine's
    // own can be read into it. Anything but a name where one must stand is refused here.
    static std::string nameText(const Token& t) {
        // A bare emp becomes "EMP", while a quoted "Emp" stays "Emp".
        if (t.kind == TokenKind::QuotedName)
            return std::string(t.text);
        if (t.kind != TokenKind::Word)
            throw DatabaseError("ORA-00904: invalid identifier");
        return quoteName(upper(t.text));
    }

    // Drops the first and last character of each quoted part and joins the parts with dots, giving
    // the unquoted name used in comparisons and target calls: "SYS" and "DUAL" give SYS.DUAL.
    static std::string joinName(const std::vector<std::string>& parts) {
        std::string name;
        for (const std::string& p : parts) {
            std::string bare = p;
            if (bare.size() >= 2 && bare.front() == '"')
                bare = bare.substr(1, bare.size() - 2);
            name += (name.empty() ? "" : ".") + bare;
        }
        return name;
    }

    std::string expressionList() {
        std::string out;
        for (bool first = true;; first = false) {
            if (!first)
                out += ", ";
            out += expression().sql;
            if (!isSymbol(","))
                return out;
            take();
        }
    }

    // (name, ...) as in USING and INSERT: the names without their parentheses.
    std::string columnList() {
        // Each entry goes through nameText, so a token inside the list that is not a name raises
        // ORA-00904.
        if (!isSymbol("("))
            throw DatabaseError("ORA-00906: missing left parenthesis");
        take();
        std::string out;
        for (bool first = true;; first = false) {
            if (!first)
                out += ", ";
            out += nameText(take());
            if (!isSymbol(","))
                break;
            take();
        }
        expectSymbol(")");
        return out;
    }

    // ---- expressions --------------------------------------------------------------------

    TranslatedExpr condition() { return orExpr(); }
    // Conditions and expressions share one grammar; the name used at the call site only says which
    // one is expected.
    TranslatedExpr expression() { return orExpr(); }

    TranslatedExpr orExpr() {
        // Depth is counted here and in the other recursive entry points (NOT, unary signs, query),
        // so each pair of parentheses that recurses through orExpr adds a level.
        const Nesting nesting(depth_);
        TranslatedExpr left = andExpr();
        if (!isWord("OR"))
            return left;
        // A fresh result drops left's kind, conjuncts and ROWNUM limit, so select never splits an
        // OR at its ANDs and never reads it as a row limit.
        TranslatedExpr result;
        result.sql = left.sql;
        absorb(result, left);
        bool outer = !left.outerQualifier.empty();
        while (acceptWord("OR")) {
            TranslatedExpr right = andExpr();
            outer = outer || !right.outerQualifier.empty();
            result.sql += " OR " + right.sql;
            absorb(result, right);
        }
        // A (+) in any operand is refused, once the whole OR has been read.
        if (outer) {
            throw DatabaseError(
                "ORA-01719: outer join operator (+) not allowed in operand of OR or IN");
        }
        return result;
    }

    TranslatedExpr andExpr() {
        TranslatedExpr first = notExpr();
        if (!isWord("AND"))
            return first;
        // Each operand is kept in conjuncts for select to handle separately, and qualifiers gather
        // from all of them. The first non-empty (+) table is kept without mergeOuter's check, so
        // separate conjuncts may each carry their own (+) table.
        TranslatedExpr result;
        result.sql = first.sql;
        result.qualifiers = first.qualifiers;
        result.outerQualifier = first.outerQualifier;
        result.conjuncts.push_back(std::move(first));
        while (acceptWord("AND")) {
            TranslatedExpr next = notExpr();
            result.sql += " AND " + next.sql;
            result.addQualifiers(next);
            if (result.outerQualifier.empty())
                result.outerQualifier = next.outerQualifier;
            result.conjuncts.push_back(std::move(next));
        }
        return result;
    }

    // NOT recurses through notExpr, so NOT NOT x is read. The result has no conjuncts, so NOT (a
    // AND b) stays whole.
    TranslatedExpr notExpr() {
        if (!acceptWord("NOT"))
            return predicate();
        const Nesting nesting(depth_);
        TranslatedExpr inner = notExpr();
        inner.sql = "NOT " + inner.sql;
        inner.kind = Kind::Other;
        inner.conjuncts.clear();
        return inner;
    }

    TranslatedExpr predicate() {
        if (isWord("EXISTS")) {
            take();
            expectSymbol("(");
            TranslatedExpr e;
            e.sql = "EXISTS (" + query() + ")";
            expectSymbol(")");
            return e;
        }
        TranslatedExpr left = additive();
        static const std::array<std::string_view, 8> comparisons = {
            "=", "<>", "!=", "^=", "<=", ">=", "<", ">"};
        for (std::string_view op : comparisons) {
            if (!isSymbol(op))
                continue;
            take();
            if (isWord("ANY") || isWord("ALL") || isWord("SOME")) {
                unsupported("comparisons with ANY, SOME or ALL");
            }
            TranslatedExpr right = additive();
            // Conversion comes before trimming: a text literal facing a number becomes a
            // conversion of kind Other and is not trimmed.
            convertForComparison(left, right);
            // Both sides must be text literals, so 'a ' = 'a' compares 'a' with 'a'.
            if (left.kind == Kind::String && right.kind == Kind::String) {
                withoutTrailingBlanks(left);
                withoutTrailingBlanks(right);
            }
            // Oracle's != and ^= are both written as <>.
            const std::string sqliteOp = (op == "!=" || op == "^=") ? "<>" : std::string(op);
            TranslatedExpr e = combine(left, " " + sqliteOp + " ", right);
            // When exactComparison gives text, that text replaces the plain comparison; qualifiers
            // still come from combine.
            if (const auto exact = exactComparison(left, sqliteOp, right))
                e.sql = *exact;
            // A comparison that involves ROWNUM either gets a limit or is refused by rowLimitOf.
            if (left.kind == Kind::RowNumber || right.kind == Kind::RowNumber)
                e.rowLimit = rowLimitOf(left, sqliteOp, right);
            return e;
        }
        // NOT is consumed here only when BETWEEN, IN or LIKE follows it.
        const bool negated =
            isWord("NOT") && (isWord("BETWEEN", 1) || isWord("IN", 1) || isWord("LIKE", 1));
        if (negated)
            take();
        const std::string notText = negated ? " NOT" : "";
        if (acceptWord("BETWEEN")) {
            TranslatedExpr low = additive();
            expectWord("AND", "ORA-00905: missing keyword");
            TranslatedExpr high = additive();
            // Each bound is converted against the tested value separately, in both directions.
            convertForComparison(left, low);
            convertForComparison(left, high);
            TranslatedExpr e = combine(left, notText + " BETWEEN ", low);
            e.sql += " AND " + high.sql;
            absorb(e, high);
            if (auto exact = exactBetween(left, low, high, negated))
                e.sql = std::move(*exact);
            return e;
        }
        if (acceptWord("IN")) {
            expectSymbol("(");
            // Starts from left so that its qualifiers and (+) table carry over; the IN itself is
            // of kind Other.
            TranslatedExpr e = left;
            e.kind = Kind::Other;
            if (isWord("SELECT") || isWord("WITH")) {
                e.sql += notText + " IN (" + query() + ")";
            } else {
                e.sql += notText + " IN (";
                bool first = true;
                for (TranslatedExpr& item : listItems()) {
                    // Each item is converted against the left value, so 1 IN ('1', :p) turns both
                    // items into numbers.
                    convertForComparison(left, item);
                    e.sql += (first ? "" : ", ") + item.sql;
                    absorb(e, item);
                    first = false;
                }
                e.sql += ")";
            }
            expectSymbol(")");
            // A (+) on the left value or on any item is refused.
            if (!e.outerQualifier.empty()) {
                throw DatabaseError(
                    "ORA-01719: outer join operator (+) not allowed in operand of OR or IN");
            }
            return e;
        }
        if (acceptWord("LIKE")) {
            TranslatedExpr pattern = additive();
            TranslatedExpr text = left;
            // The target may rewrite the tested value for LIKE; the original left is kept for the
            // fixed-start check.
            text.sql = target_.likeOperand(left);
            TranslatedExpr e = combine(text, notText + " LIKE ", pattern);
            // With an explicit ESCAPE, the target's default escape is not added and no range bound
            // is tried.
            if (acceptWord("ESCAPE")) {
                TranslatedExpr escape = additive();
                e.sql += " ESCAPE " + escape.sql;
            } else {
                e.sql += target_.defaultLikeEscape();
                // Only a positive LIKE gets the range, because NOT LIKE also matches values
                // outside it.
                if (notText.empty() && boundableByFixedStart(left, pattern))
                    e.sql = target_.likeWithinFixedStart(e.sql, left, pattern);
            }
            return e;
        }
        if (acceptWord("IS")) {
            const bool isNot = acceptWord("NOT");
            expectWord("NULL", "ORA-00908: missing NULL keyword");
            TranslatedExpr e = left;
            e.kind = Kind::Other;
            e.sql += isNot ? " IS NOT NULL" : " IS NULL";
            return e;
        }
        return left;
    }

    // Oracle compares two text literals as CHAR values, padded with blanks to the same length:
    // trailing blanks decide nothing, and the literals are compared without them.
    void withoutTrailingBlanks(TranslatedExpr& literal) {
        std::string& text = literal.literalText;
        const size_t kept = text.find_last_not_of(' ');
        // Nothing changes for an empty literal or one without trailing blanks. For an all-blank
        // literal, kept is npos and npos + 1 wraps to 0, which differs from its size, so the
        // literal is cut to empty.
        if (text.empty() || kept + 1 == text.size())
            return;
        text.erase(kept == std::string::npos ? 0 : kept + 1);
        // The SQL is rebuilt from the cut text, so 'ab  ' becomes the literal for 'ab'.
        literal.sql = target_.textLiteral(text);
    }

    // The rows ROWNUM op right lets through, for the forms that only cut the rows short.
    static std::string rowLimitOf(const TranslatedExpr& left, const std::string& op,
                                  const TranslatedExpr& right) {
        // Only ROWNUM on the left counts: ROWNUM <= n gives n, ROWNUM < n gives (n) - 1, and
        // ROWNUM = 1 gives 1. Anything else, such as n >= ROWNUM or ROWNUM = 2, is refused.
        if (left.kind == Kind::RowNumber && right.kind != Kind::RowNumber) {
            if (op == "<=")
                return right.sql;
            if (op == "<")
                return "(" + right.sql + ") - 1";
            if (op == "=" && right.sql == "1")
                return "1";
        }
        // unsupported always throws, so no path reaches the end of the function.
        unsupported("ROWNUM outside the select list and a ROWNUM <= n condition");
    }

    // A LIKE of folded text whose pattern has a fixed start: every match lies in the range that
    // start allows, which an index on the folded column can serve. Only folded text (a number
    // or a date compares with text differently from how LIKE reads it), and only a folded
    // column, whose text is short: the embedded engine writes the value three times.
    static bool boundableByFixedStart(const TranslatedExpr& value, const TranslatedExpr& pattern) {
        return value.kind == Kind::FoldedColumn && pattern.kind == Kind::String &&
               hasFixedStart(pattern);
    }

    // Without a fixed start the range is everything, and an index walk over it would cost
    // more than reading the table.
    static bool hasFixedStart(const TranslatedExpr& pattern) {
        // Looks at the pattern's literal text, not at its SQL.
        return !fixedStart(pattern.literalText).empty();
    }

    // Reads at least one expression; an empty list fails inside expression.
    std::vector<TranslatedExpr> listItems() {
        std::vector<TranslatedExpr> items;
        while (true) {
            items.push_back(expression());
            if (!isSymbol(","))
                return items;
            take();
        }
    }

    static TranslatedExpr combine(const TranslatedExpr& left, const std::string& op,
                                  const TranslatedExpr& right) {
        // Only the text, qualifiers and (+) table are combined; two different (+) tables raise
        // ORA-01468 through mergeOuter.
        TranslatedExpr e;
        e.sql = left.sql + op + right.sql;
        absorb(e, left);
        absorb(e, right);
        return e;
    }

    // Oracle compares a number with text by converting the text; SQLite would compare them as
    // different types. Columns convert through their declared affinity; bare parameters and
    // literals facing a number are converted here.
    void convertForComparison(TranslatedExpr& a, TranslatedExpr& b) {
        toNumberFacing(a, b);
        toNumberFacing(b, a);
    }

    // Only parameters and text literals are wrapped; a column or other expression facing a number
    // is left as it is. The kind becomes Other, so the value is neither converted again nor
    // trimmed.
    void toNumberFacing(TranslatedExpr& value, const TranslatedExpr& number) {
        if (number.kind != Kind::Number)
            return;
        if (value.kind == Kind::Parameter || value.kind == Kind::String) {
            value.sql = target_.toNumber(value);
            value.kind = Kind::Other;
        }
    }

    // + - and || share one precedence level in Oracle, evaluated left to right.
    TranslatedExpr additive() {
        // Operators and terms are gathered into links and handed to chain, so the target builds
        // the whole left-to-right run at once: a - b || c is one chain of two links.
        TranslatedExpr first = multiplicative();
        std::vector<ChainLink> links;
        while (isSymbol("+") || isSymbol("-") || isSymbol("||")) {
            std::string op(take().text);
            links.push_back({std::move(op), multiplicative()});
        }
        return chain(std::move(first), std::move(links));
    }

    TranslatedExpr multiplicative() {
        TranslatedExpr first = unary();
        std::vector<ChainLink> links;
        while (isSymbol("*") || isSymbol("/")) {
            std::string op(take().text);
            links.push_back({std::move(op), unary()});
        }
        return chain(std::move(first), std::move(links));
    }

    // Qualifiers and the (+) table are gathered from every term before the target takes the terms
    // by move, and are then set on the target's result.
    TranslatedExpr chain(TranslatedExpr first, std::vector<ChainLink> links) {
        if (links.empty())
            return first;
        TranslatedExpr qualified;
        absorb(qualified, first);
        for (const ChainLink& link : links)
            absorb(qualified, link.term);
        TranslatedExpr e = target_.chain(std::move(first), std::move(links));
        e.qualifiers = std::move(qualified.qualifiers);
        e.outerQualifier = std::move(qualified.outerQualifier);
        return e;
    }

    TranslatedExpr unary() {
        if (isSymbol("-") || isSymbol("+")) {
            // Each sign adds a level, so a long run of signs cannot exhaust the stack.
            const bool minus = take().text == "-";
            const Nesting nesting(depth_);
            TranslatedExpr operand = unary();
            // An operand that has a number form is negated by the target, so that both of its
            // forms change.
            if (minus && !operand.decimalSql.empty())
                return target_.negation(operand);
            if (minus) {
                operand.sql = "-" + operand.sql;
                // A negated number literal stays of kind Number, so -5 still converts text it is
                // compared with; any other negated operand becomes Other.
                if (operand.kind != Kind::Number)
                    operand.kind = Kind::Other;
            }
            return operand;
        }
        if (isWord("PRIOR"))
            unsupported("hierarchical queries (PRIOR)");
        return primary();
    }

    TranslatedExpr primary() {
        const Token& t = peek();
        TranslatedExpr e;
        switch (t.kind) {
            case TokenKind::Number:
                take();
                e.sql = std::string(t.text);
                e.kind = Kind::Number;
                target_.numberLiteral(e);
                return e;
            case TokenKind::String:
                take();
                // Oracle's empty text is NULL.
                if (t.text == "''") {
                    e.sql = "NULL";
                    e.kind = Kind::Null;
                    return e;
                }
                e.literalText = unquotedLiteral(t.text);
                e.sql = target_.textLiteral(e.literalText);
                e.kind = Kind::String;
                return e;
            case TokenKind::Parameter:
                take();
                // The parameter token's first character is dropped before the name goes to the
                // target.
                e.sql = target_.parameter(t.text.substr(1));
                e.kind = Kind::Parameter;
                return e;
            case TokenKind::Symbol:
                if (t.text == "(")
                    return parenthesized();
                throw DatabaseError("ORA-00936: missing expression");
            case TokenKind::Word:
            case TokenKind::QuotedName:
                return nameOrCall();
            case TokenKind::End:
                break;
        }
        throw DatabaseError("ORA-00936: missing expression");
    }

    // The result carries only SQL and qualifiers from its items, not their kind or number forms.
    TranslatedExpr parenthesized() {
        take();
        TranslatedExpr e;
        if (isWord("SELECT") || isWord("WITH")) {
            e.sql = "(" + query() + ")";
        } else {
            std::vector<TranslatedExpr> items = listItems();
            e.sql = "(";
            for (size_t i = 0; i < items.size(); ++i) {
                e.sql += (i ? ", " : "") + items[i].sql;
                absorb(e, items[i]);
            }
            e.sql += ")";
        }
        expectSymbol(")");
        return e;
    }

    TranslatedExpr nameOrCall() {
        if (peek().kind == TokenKind::Word) {
            const std::string word = upper(peek().text);
            if (word == "NULL") {
                take();
                TranslatedExpr e;
                e.sql = "NULL";
                e.kind = Kind::Null;
                return e;
            }
            if (word == "CASE")
                return caseExpr();
            // These keywords count only as a lone word; followed by '.' or '(', the same word is
            // read as a name or a call.
            if (!isSymbol(".", 1) && !isSymbol("(", 1)) {
                // SYSDATE, CURRENT_DATE and SYSTIMESTAMP all become the target's sysdate, of kind
                // Date.
                if (word == "SYSDATE" || word == "CURRENT_DATE" || word == "SYSTIMESTAMP") {
                    take();
                    TranslatedExpr e;
                    e.sql = target_.sysdate();
                    e.kind = Kind::Date;
                    return e;
                }
                if (word == "USER") {
                    take();
                    TranslatedExpr e;
                    e.sql = target_.user();
                    e.kind = Kind::String;
                    return e;
                }
                if (word == "ROWNUM") {
                    take();
                    TranslatedExpr e;
                    e.sql = target_.rowNumber();
                    e.kind = Kind::RowNumber;
                    return e;
                }
                if (word == "LEVEL")
                    unsupported("the pseudocolumn " + word);
                // Reserved words cannot start an expression, so 'SELECT FROM t' fails here.
                if (isReserved(word) || word == "EXISTS") {
                    throw DatabaseError("ORA-00936: missing expression");
                }
            }
        }
        std::vector<std::string> parts = dottedName();
        // A '(' that begins '(+)' is the outer-join mark, not an argument list.
        if (isSymbol("(") && !isOuterMark()) {
            // A one-part name with arguments is a built-in function; dotted names go to the target
            // as routine calls.
            if (parts.size() == 1)
                return builtinCall(parts.front());
            const std::vector<TranslatedExpr> args = arguments();
            TranslatedExpr e;
            e.sql = target_.routineCall(joinName(parts), args);
            for (const TranslatedExpr& arg : args)
                absorb(e, arg);
            return e;
        }
        if (parts.size() >= 3) {  // schema.package.function without an argument list
            TranslatedExpr e;
            e.sql = target_.routineCall(joinName(parts), {});
            return e;
        }
        TranslatedExpr e;
        e.kind = Kind::Column;
        // The SQL keeps the quoted parts, while the qualifier is the unquoted table name: e.x
        // gives SQL "E"."X", columnName "X" and qualifier E.
        e.sql = parts.size() == 2 ? parts[0] + "." + parts[1] : parts[0];
        e.columnName = quoteName(joinName({parts.back()}));
        if (parts.size() == 2)
            e.addQualifier(joinName({parts[0]}));
        // The three tokens '(', '+' and ')' follow the column. The column must be qualified by its
        // table, and that table becomes the outer qualifier.
        if (isOuterMark()) {
            take();
            take();
            take();
            if (parts.size() != 2) {
                unsupported("(+) on a column not qualified by its table");
            }
            e.outerQualifier = joinName({parts[0]});
        }
        return e;
    }

    bool isOuterMark() const { return isSymbol("(") && isSymbol("+", 1) && isSymbol(")", 2); }

    // Empty parentheses give no arguments.
    std::vector<TranslatedExpr> arguments() {
        expectSymbol("(");
        std::vector<TranslatedExpr> args;
        if (isSymbol(")")) {
            take();
            return args;
        }
        args = listItems();
        expectSymbol(")");
        return args;
    }

    TranslatedExpr caseExpr() {
        take();
        TranslatedExpr e;
        e.sql = "CASE";
        if (!isWord("WHEN")) {
            TranslatedExpr operand = expression();
            e.sql += " " + operand.sql;
            absorb(e, operand);
        }
        // The results' number forms, kept for when a branch computes a number.
        std::string decimal = e.sql;
        // Each branch is written twice: plainly in e.sql, and through numberOperand in `decimal`.
        // The second form is used only when some branch has a number form.
        bool computesNumber = false;
        while (acceptWord("WHEN")) {
            TranslatedExpr when = condition();
            expectWord("THEN", "ORA-00905: missing keyword");
            TranslatedExpr then = expression();
            e.sql += " WHEN " + when.sql + " THEN " + then.sql;
            decimal += " WHEN " + when.sql + " THEN " + numberOperand(then);
            computesNumber = computesNumber || !then.decimalSql.empty();
            absorb(e, when);
            absorb(e, then);
        }
        if (acceptWord("ELSE")) {
            TranslatedExpr otherwise = expression();
            e.sql += " ELSE " + otherwise.sql;
            decimal += " ELSE " + numberOperand(otherwise);
            computesNumber = computesNumber || !otherwise.decimalSql.empty();
            absorb(e, otherwise);
        }
        expectWord("END", "ORA-00905: missing keyword");
        e.sql += " END";
        if (computesNumber)
            carryNumberForm(e, decimal + " END");
        return e;
    }

    TranslatedExpr builtinCall(const std::string& quotedOrWord) {
        const std::string name = joinName({quotedOrWord});
        expectSymbol("(");
        std::string distinct;
        if (acceptWord("DISTINCT"))
            distinct = "DISTINCT ";
        acceptWord("ALL");
        std::vector<TranslatedExpr> args;
        // Only COUNT may take '*'; any other name(*) raises ORA-00936. COUNT(*) counts as an
        // aggregate for the select-list check.
        if (isSymbol("*") && isSymbol(")", 1)) {
            take();
            take();
            if (name != "COUNT")
                throw DatabaseError("ORA-00936: missing expression");
            ++aggregates_;
            TranslatedExpr e;
            e.sql = target_.countAll();
            return e;
        }
        if (!isSymbol(")"))
            args = listItems();
        expectSymbol(")");
        // Aggregates are recognized by name, including when they are nested inside other calls.
        if (name == "COUNT" || name == "SUM" || name == "AVG" || name == "MIN" || name == "MAX")
            ++aggregates_;
        if (name == "CONCAT") {  // Oracle's || with two operands
            requireArgs(name, args, 2, 2);
            TranslatedExpr right = std::move(args[1]);
            return chain(std::move(args[0]), {{"||", std::move(right)}});
        }
        TranslatedExpr e;
        // A name with a known number arity goes to the target's numberCall, which builds the whole
        // expression. The arity pair is the least and most argument counts, checked first.
        if (const auto arity = numberFunctionArity(name)) {
            requireArgs(name, args, arity->first, arity->second);
            e = target_.numberCall(name, distinct, args);
        } else {
            // DECODE is translated here; every other function is passed to the target by name.
            e.sql = name == "DECODE" ? decode(args) : target_.functionCall(name, distinct, args);
            if (name == "NVL" || name == "COALESCE")
                keepNumberForms(e, args);
            if (name == "DECODE" && decodeComputesNumber(args))
                carryNumberForm(e, decode(args, numberOperand));
        }
        for (const TranslatedExpr& a : args)
            absorb(e, a);
        if (name == "TO_DATE")
            e.kind = Kind::Date;
        // UPPER(col) or LOWER(col) is marked FoldedColumn, which lets a LIKE on it use the
        // fixed-start range.
        if ((name == "UPPER" || name == "LOWER") && args.at(0).kind == Kind::Column)
            e.kind = Kind::FoldedColumn;
        return e;
    }

    // NVL and COALESCE hand on the number their arguments compute.
    static void keepNumberForms(TranslatedExpr& e, const std::vector<TranslatedExpr>& args) {
        // Applies only when some argument has a number form; every argument then goes into a
        // coalesce through its number operand.
        if (std::none_of(args.begin(), args.end(),
                         [](const TranslatedExpr& a) { return !a.decimalSql.empty(); })) {
            return;
        }
        std::string decimal = "coalesce(";
        for (size_t i = 0; i < args.size(); ++i)
            decimal += (i ? ", " : "") + numberOperand(args[i]);
        carryNumberForm(e, decimal + ")");
    }

    static std::string plainForm(const TranslatedExpr& e) { return e.sql; }

    // DECODE compares with NULL matching NULL. Literal search values let SQLite evaluate the
    // expression once (simple CASE); other search values need IS, which matches NULLs, with the
    // subject written again for each. A subject larger than a name or a value is written once,
    // with NULL on both sides standing in as an empty BLOB, so that nested DECODEs do not
    // multiply their text. `resultForm` picks the results' form: plain, or the number form.
    std::string decode(std::vector<TranslatedExpr>& args,
                       std::string (*resultForm)(const TranslatedExpr&) = plainForm) {
        if (args.size() < 3) {
            throw DatabaseError("ORA-00938: not enough arguments for function (DECODE)");
        }
        TranslatedExpr& subject = args[0];
        // Subjects of kind Other or Date count as large.
        const bool smallSubject = subject.kind != Kind::Other && subject.kind != Kind::Date;
        // The subject is converted only against the first search value.
        toNumberFacing(subject, args[1]);
        bool literalSearches = true;
        // Search values sit at the odd indexes of pairs whose result follows them. In DECODE(x, 1,
        // 'a', 2, 'b', 'z'), the searches are at 1 and 3, the results at 2 and 4, and the default
        // at 5.
        for (size_t i = 1; i + 1 < args.size(); i += 2) {
            literalSearches =
                literalSearches && (args[i].kind == Kind::Number || args[i].kind == Kind::String);
        }
        // A null-safe subject is asked for only when the searches are not all literals and the
        // subject is large; the target may answer nullopt.
        const std::optional<std::string> nullSafeSubject =
            literalSearches || smallSubject ? std::nullopt
                                            : target_.nullSafeCaseOperand(subject.sql);
        // There are three forms: CASE subject WHEN literal ..., CASE with null-safe operands on
        // both sides, or a searched CASE using nullSafeEquals, which repeats the subject in each
        // branch.
        std::string out = literalSearches   ? "CASE " + subject.sql
                          : nullSafeSubject ? "CASE " + *nullSafeSubject
                                            : std::string("CASE");
        size_t i = 1;
        for (; i + 1 < args.size(); i += 2) {
            if (literalSearches) {
                out += " WHEN " + args[i].sql;
            } else if (nullSafeSubject) {
                out += " WHEN " + *target_.nullSafeCaseOperand(args[i].sql);
            } else {
                out += " WHEN " + target_.nullSafeEquals(subject.sql, args[i].sql);
            }
            out += " THEN " + resultForm(args[i + 1]);
        }
        // After the loop, i stops at the first index with no partner. With four arguments (x, 1,
        // 'a', 'z'), i ends at 3 and 'z' is the default.
        if (i < args.size())
            out += " ELSE " + resultForm(args[i]);
        return out + " END";
    }

    // Whether a DECODE returns a number that one of its results computes.
    static bool decodeComputesNumber(const std::vector<TranslatedExpr>& args) {
        // Results sit at indexes 2, 4, and so on; with an even count, the last argument is the
        // default. DECODE(x, 1, a, b) checks a at index 2 in the loop and the default b at index 3
        // afterwards.
        for (size_t i = 2; i < args.size(); i += 2) {
            if (!args[i].decimalSql.empty())
                return true;
        }
        return args.size() % 2 == 0 && !args.back().decimalSql.empty();
    }

    // Used only to cut the SET ROLE password out by token offsets.
    std::string_view sql_;
    std::vector<Token> tokens_;
    // Index of the next token; take() never moves it past the End token.
    size_t pos_ = 0;
    // Current nesting level, kept balanced by Nesting.
    int depth_ = 0;
    bool returnsRows_ = false;  // the next query() is the statement's own
    int aggregates_ = 0;        // aggregate calls read so far, to tell a select list that has one
    // The target must outlive the translator.
    TranslationTarget& target_;
};

}  // namespace

// The range is inclusive, so least 1 and most 2 accept one or two arguments; the function's name
// appears in the error.
void requireArgs(const std::string& name, const std::vector<TranslatedExpr>& args, size_t least,
                 size_t most) {
    if (args.size() < least || args.size() > most) {
        throw DatabaseError("ORA-00909: invalid number of arguments (" + name + ")");
    }
}

// Comma-separated SQL of the arguments; an empty list gives an empty string.
std::string joinedArgs(const std::vector<TranslatedExpr>& args) {
    std::string out;
    for (size_t i = 0; i < args.size(); ++i)
        out += (i ? ", " : "") + args[i].sql;
    return out;
}

// Always throws, and callers rely on it not returning, as rowLimitOf does at its end.
void unsupported(const std::string& construct) {
    throw DatabaseError("Oracle dialect cannot translate " + construct);
}

// A Translator lives for one statement, and the target collects everything it produces.
void translateStatement(std::string_view sql, TranslationTarget& target) {
    Translator(sql, target).run();
}

}  // namespace db::oracle
