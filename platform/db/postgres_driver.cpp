/*
 * Runs the engine's statements on a PostgreSQL server. Each statement is translated by the dialect
 * into one or more server statements, which run in order, inside a transaction of their own when
 * there are several. The server's text results are then converted into the engine's field types.
 * Notices the dialect recognises while a statement runs are collected in announced_. They are kept
 * in session_ when the statement succeeds, and are run again after a ROLLBACK. session_ is
 * replayed, in order, whenever a lost connection is reopened. executeInBlocks reads a single query
 * through a cursor, one FETCH per block of rows.
 */
#include "platform/db/postgres_driver.h"

#include <charconv>
#include <map>

#include "platform/core/ascii_case.h"
#include "platform/core/clock.h"
#include "platform/db/postgres/pg_connection.h"
#include "platform/db/sql_param_names.h"
#include "platform/db/statement_time_limit.h"

namespace db {
namespace {

using postgres::Argument;
using postgres::PgConnection;
using postgres::ServerFailure;
using postgres::TypeId;

// Queries are what a screen runs again and again with new parameters; other statements (the
// programs' changes, definitions) are left unprepared, so that what they change cannot leave a
// kept statement behind.
bool isQuery(const std::string& sql) {
    // Leading blanks and opening parentheses are skipped, so "(SELECT ...) UNION ..." counts as a
    // query. Only text beginning with SELECT counts; blank text does not.
    const size_t start = sql.find_first_not_of(" \t\r\n(");
    return start != std::string::npos &&
           core::startsWithIgnoringAsciiCase(std::string_view(sql).substr(start), "SELECT");
}

// Bool reads as Integer (appendCell turns it into 1 or 0). Every type not listed, including Text,
// Varchar, Bpchar and Unknown, reads as String.
FieldType fieldTypeOf(TypeId type) {
    switch (type) {
        case TypeId::Bool:
        case TypeId::Int2:
        case TypeId::Int4:
        case TypeId::Int8:
            return FieldType::Integer;
        case TypeId::Numeric:
        case TypeId::Float4:
        case TypeId::Float8:
            return FieldType::Float;
        case TypeId::Date:
        case TypeId::Timestamp:
        case TypeId::TimestampTz:
            return FieldType::DateTime;
        default:
            return FieldType::String;
    }
}

std::string shortestText(double value) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

// A date-time as the engine's fields read it: seconds are the finest part it keeps, and a
// time zone the server added is dropped.
std::string_view sortableDateTime(std::string_view text) {
    // A 26-character "YYYY-MM-DD HH:MM:SS.ffffff" keeps its first 19 characters. A 10-character
    // date passes through unchanged.
    return text.size() > 19 ? text.substr(0, 19) : text;
}

class PostgresConnection : public Connection {
  public:
    // Members initialise in declaration order, and user_ is declared before connection_, so
    // login() reads the mapped role name. An empty name is replaced afterwards by the role libpq
    // actually logged in as.
    PostgresConnection(const ParamList& params, std::shared_ptr<PostgresDialect> dialect)
        : dialect_(std::move(dialect)),
          user_(dialect_->roleName(params.value("USER NAME").value_or(""))),
          connection_(login(params), sessionOptions(params)) {
        // Set before prepareConnection, so notices raised by the dialect's own setup already reach
        // receive().
        connection_.onNotice = [this](const pg_result& notice) { receive(notice); };
        dialect_->prepareConnection(connection_);
        if (user_.empty())
            user_ = connection_.sessionUser();
    }

    std::unique_ptr<ResultSet> execute(std::string_view sql, const Params& params) override {
        // Translating first means an untranslatable statement raises before any reconnect or
        // server round trip.
        const std::shared_ptr<const PgTranslation> translation = dialect_->translate(sql);
        reconnectIfLost();
        // A single statement runs on its own. Several statements inside a caller's open
        // transaction join that transaction instead of nesting BEGIN.
        const bool ownTransaction =
            translation->statements.size() > 1 && !connection_.inTransaction();
        // Clears notices left from earlier statements, so only this statement's announcements are
        // kept or replayed.
        announced_.clear();
        std::unique_ptr<ResultSet> result;
        try {
            if (ownTransaction)
                connection_.run("BEGIN");
            result = run(*translation, params);
            if (ownTransaction)
                connection_.run("COMMIT");
        } catch (const ServerFailure& failure) {
            // Rolls back and restores announced state before the server error is reworded for the
            // user.
            recoverFrom(failure, ownTransaction);
            throw DatabaseError(dialect_->describeError(failure.error()));
        }
        keepAnnouncedState();
        if (!translation->sessionKey.empty())
            keep(translation->sessionKey, translation);
        return result;
    }

    void executeInBlocks(std::string_view sql, const Params& params, size_t blockRows,
                         const std::function<void(std::unique_ptr<ResultSet>)>& block) override {
        const std::shared_ptr<const PgTranslation> translation = dialect_->translate(sql);
        const std::vector<PgStatement>& statements = translation->statements;
        // Only a single query can be read through a cursor; anything else is read whole.
        if (statements.size() != 1 || statements[0].answer || !isQuery(statements[0].sql)) {
            block(execute(sql, params));
            return;
        }
        reconnectIfLost();
        // A cursor lives in a transaction: the caller's, or one of its own.
        const bool ownTransaction = !connection_.inTransaction();
        // The per-connection counter keeps cursor names unique within the session, even while the
        // caller's transaction holds several cursors.
        const std::string cursor = "erp_rows_" + std::to_string(++lastCursor_);
        announced_.clear();
        try {
            if (ownTransaction)
                connection_.run("BEGIN");
            connection_.run("DECLARE \"" + cursor + "\" NO SCROLL CURSOR FOR " + statements[0].sql,
                            arguments(statements[0], params, {}));
            // blockRows is raised to at least 1, so that every FETCH moves forward.
            fetchInBlocks(cursor, std::max<size_t>(blockRows, 1), block);
            connection_.run("CLOSE \"" + cursor + "\"");
            if (ownTransaction)
                connection_.run("COMMIT");
        } catch (const ServerFailure& failure) {
            recoverFrom(failure, ownTransaction);
            throw DatabaseError(dialect_->describeError(failure.error()));
        } catch (...) {
            // The reader gave up on the rows: the cursor, or the transaction held for it, ends.
            abandonCursor(cursor, ownTransaction);
            // Catches what the block callback throws, as well as DatabaseError raised while
            // building arguments. The exception is rethrown unchanged.
            throw;
        }
        keepAnnouncedState();
    }

    void prepare(std::string_view sql) override {
        const std::shared_ptr<const PgTranslation> translation = dialect_->translate(sql);
        reconnectIfLost();
        for (const PgStatement& statement : translation->statements) {
            try {
                // Each server statement is checked with its own slot count, and nothing runs. The
                // first refusal stops the loop.
                connection_.check(statement.sql, statement.slots.size());
            } catch (const ServerFailure& failure) {
                throw DatabaseError(dialect_->describeError(failure.error()));
            }
        }
    }

    const std::string& userName() const override { return user_; }

    void beginReadSnapshot() override {
        reconnectIfLost();
        // A caller's open transaction is left as it is, and snapshot_ stays false, so
        // endReadSnapshot will not commit it.
        if (connection_.inTransaction())
            return;
        try {
            connection_.run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        } catch (const ServerFailure& failure) {
            throw DatabaseError(dialect_->describeError(failure.error()));
        }
        snapshot_ = true;
    }

    void endReadSnapshot() noexcept override {
        if (!snapshot_)
            return;
        snapshot_ = false;
        // Nothing is sent over a lost connection; the next statement will reconnect.
        if (connection_.lost() || !connection_.inTransaction())
            return;
        try {
            connection_.run("COMMIT");
        } catch (const ServerFailure&) {
            // Nothing was written; a connection that broke shows at the next statement.
        }
    }

  private:
    std::string sessionOptions(const ParamList& params) const {
        std::string options = dialect_->sessionOptions();
        if (const auto limit = statementTimeLimit(params)) {
            // Appended after the dialect's settings as one more "-c" option, separated by a space.
            options += (options.empty() ? "" : " ") + std::string("-c statement_timeout=") +
                       std::to_string(limit->count());
        }
        return options;
    }

    postgres::Login login(const ParamList& params) const {
        const std::string server = params.value("SERVER NAME").value_or("");
        if (server.empty()) {
            throw DatabaseError("No database server given: the parameter SERVER NAME is empty");
        }
        // The login's database is left empty, so the URI's database is used.
        return {server, user_, params.value("PASSWORD").value_or("")};
    }

    void reconnectIfLost() {
        if (!connection_.lost())
            return;
        try {
            connection_.reconnect();
            // Replays the kept session state in the order it was first set. A refusal here
            // surfaces as a DatabaseError from the statement that triggered the reconnect.
            for (const auto& [key, translation] : session_)
                run(*translation, Params{});
        } catch (const ServerFailure& failure) {
            throw DatabaseError(dialect_->describeError(failure.error()));
        }
    }

    // After a refused statement the server has undone its transaction, and with it the
    // session state the statement announced; that state is set again.
    void recoverFrom(const ServerFailure& failure, bool ownTransaction) {
        // A lost connection has no transaction left to undo; the next statement reconnects and
        // replays session_.
        if (failure.error().connectionLost)
            return;
        try {
            // A caller's transaction is aborted by the refusal anyway, so it is rolled back as
            // well.
            if (ownTransaction || connection_.inTransaction())
                connection_.run("ROLLBACK");
            // Moved out before replaying, so that notices raised by the replays append to an empty
            // announced_ rather than to the list being iterated.
            std::vector<AnnouncedState> changes = std::move(announced_);
            announced_.clear();
            // Replayed after the ROLLBACK, outside any transaction, so the restored state
            // persists. Keeping each change also lets a later reconnect restore it.
            for (const AnnouncedState& change : changes)
                run(*change.setAgain, Params{});
            for (const AnnouncedState& change : changes)
                keep(change.key, change.setAgain);
        } catch (const ServerFailure&) {
            // The original failure is the one to report; a connection that broke meanwhile
            // shows at the next statement.
        }
    }

    void receive(const pg_result& notice) {
        if (auto state = dialect_->announcedState(notice))
            announced_.push_back(std::move(*state));
    }

    void keepAnnouncedState() {
        for (const AnnouncedState& change : announced_)
            keep(change.key, change.setAgain);
        announced_.clear();
    }

    void keep(const std::string& key, std::shared_ptr<const PgTranslation> translation) {
        // A linear search keeps the first-set order. Setting a key again replaces its value in
        // place without moving it.
        for (auto& [k, kept] : session_) {
            if (k == key) {
                kept = std::move(translation);
                return;
            }
        }
        session_.emplace_back(key, std::move(translation));
    }

    void fetchInBlocks(const std::string& cursor, size_t blockRows,
                       const std::function<void(std::unique_ptr<ResultSet>)>& block) {
        const std::string fetch =
            "FETCH FORWARD " + std::to_string(blockRows) + " FROM \"" + cursor + "\"";
        for (bool first = true;; first = false) {
            const postgres::Result rows = connection_.run(fetch);
            const size_t count = static_cast<size_t>(rows.rows());
            // The first block is delivered even when empty, so the reader always learns the
            // columns. With blockRows 100 and 250 rows, blocks of 100, 100 and 50 arrive. With 200
            // rows, the third fetch returns 0 rows, which are not delivered, and the loop stops.
            if (count > 0 || first)
                block(rowsOf(rows));
            if (count < blockRows)
                return;
        }
    }

    void abandonCursor(const std::string& cursor, bool ownTransaction) noexcept {
        // Called while an exception propagates, so it must neither throw nor reach a lost
        // connection.
        if (connection_.lost())
            return;
        try {
            connection_.run(ownTransaction ? std::string("ROLLBACK") : "CLOSE \"" + cursor + "\"");
        } catch (const ServerFailure&) {
            // A transaction the failure undid has no cursor left to close.
        }
    }

    // Runs the statements in order; the rows of the last one are the result.
    std::unique_ptr<ResultSet> run(const PgTranslation& translation, const Params& params) {
        std::optional<postgres::Result> previous;
        for (const PgStatement& statement : translation.statements) {
            std::vector<std::string> answers;
            if (statement.answer) {
                if (!previous)
                    throw DatabaseError("A statement answers no previous statement");
                // answer reads the result of the statement just before this one, which previous
                // still holds.
                answers = statement.answer(*previous);
            }
            std::vector<Argument> values = arguments(statement, params, answers);
            // Only queries are kept prepared on the server; other statements run once.
            previous.emplace(isQuery(statement.sql) ? connection_.runPrepared(statement.sql, values)
                                                    : connection_.run(statement.sql, values));
        }
        // A translation with no statements yields an empty ResultSet.
        return previous ? rowsOf(*previous) : std::make_unique<ResultSet>();
    }

    std::vector<Argument> arguments(const PgStatement& statement, const Params& params,
                                    const std::vector<std::string>& answers) const {
        std::vector<Argument> out;
        out.reserve(statement.slots.size());
        // Answered slots take the answers in the order they appear among the slots. Other slots do
        // not advance this index.
        size_t answered = 0;
        for (const PgStatement::Slot& slot : statement.slots) {
            if (slot.answered) {
                if (answered >= answers.size())
                    throw DatabaseError("A statement's answer has too few values");
                // TypeId::Unknown lets the server infer the parameter's type from where it is
                // used.
                out.push_back({TypeId::Unknown, answers[answered++]});
                continue;
            }
            if (slot.text) {
                out.push_back({TypeId::Unknown, slot.text});
                continue;
            }
            if (slot.fixedClock) {
                out.push_back(fixedClockArgument());
                continue;
            }
            const Param* param = params.find(slot.parameter);
            if (!param)
                throw DatabaseError("Parameter '" + slot.parameter + "' not found");
            if (!param->bound())
                throw DatabaseError("No value for parameter '" + slot.parameter + "'");
            out.push_back(argumentOf(*param));
        }
        return out;
    }

    static Argument fixedClockArgument() {
        const std::optional<core::DateTime> fixed = core::Clock::fixedAt();
        // When the clock is not fixed, the slot binds a NULL timestamp.
        return {TypeId::Timestamp, fixed ? std::optional(fixed->toSortable()) : std::nullopt};
    }

    Argument argumentOf(const Param& param) const {
        const core::Variant& v = param.value();
        switch (param.type()) {
            case ParamType::Float:
                // A Float is sent as numeric text, not float8, so the shortest decimal form
                // reaches the server as written.
                return {TypeId::Numeric,
                        v.isNull() ? std::nullopt : std::optional(shortestText(v.toDouble()))};
            case ParamType::Integer:
                return {TypeId::Int8,
                        v.isNull() ? std::nullopt : std::optional(std::to_string(v.toInt64()))};
            case ParamType::DateTime:
                return {TypeId::Timestamp,
                        v.isNull() ? std::nullopt : std::optional(v.toDateTime().toSortable())};
            default:
                break;
        }
        if (v.isNull())
            return {TypeId::Unknown, std::nullopt};
        std::string text = v.toString();
        // Only text parameters turn an empty value into NULL; the typed cases above never do.
        if (text.empty() && dialect_->emptyTextIsNull())
            return {TypeId::Unknown, std::nullopt};
        return {TypeId::Unknown, std::move(text)};
    }

    std::unique_ptr<ResultSet> rowsOf(const postgres::Result& result) const {
        const int columns = result.columns();
        std::vector<ResultSet::Column> info;
        std::vector<TypeId> types;
        for (int c = 0; c < columns; ++c) {
            types.push_back(result.columnType(c));
            info.push_back({result.columnName(c), fieldTypeOf(types.back())});
        }
        auto rows = std::make_unique<ResultSet>(std::move(info));
        const bool noEmptyText = dialect_->emptyTextIsNull();
        for (int r = 0, n = result.rows(); r < n; ++r) {
            for (int c = 0; c < columns; ++c)
                appendCell(*rows, result, r, c, types[c], noEmptyText);
        }
        // A result with no columns comes from a command, so only its changed-row count is
        // recorded.
        if (columns == 0)
            rows->setRowsAffected(result.rowsAffected());
        return rows;
    }

    static void appendCell(ResultSet& rows, const postgres::Result& result, int r, int c,
                           TypeId type, bool noEmptyText) {
        if (result.isNull(r, c))
            return rows.appendNull();
        const std::string_view text = result.text(r, c);
        switch (fieldTypeOf(type)) {
            case FieldType::Integer: {
                if (type == TypeId::Bool)
                    return rows.appendInteger(text == "t" ? 1 : 0);
                std::int64_t n = 0;
                // When from_chars fails, n is left unchanged and the cell reads 0; an out-of-range
                // value does the same.
                std::from_chars(text.data(), text.data() + text.size(), n);
                return rows.appendInteger(n);
            }
            case FieldType::Float: {
                // Numeric stays as text, so digits beyond a double's precision are not lost.
                if (type == TypeId::Numeric)
                    return rows.appendNumberText(text);
                double v = 0;
                std::from_chars(text.data(), text.data() + text.size(), v);
                return rows.appendReal(v);
            }
            case FieldType::DateTime:
                return rows.appendText(sortableDateTime(text));
            case FieldType::String:
                break;
        }
        // Only String columns turn an empty text into NULL.
        if (text.empty() && noEmptyText)
            return rows.appendNull();
        rows.appendText(text);
    }

    std::shared_ptr<PostgresDialect> dialect_;
    std::string user_;
    PgConnection connection_;
    // Session state to set again after reconnecting, in the order it was first set.
    std::vector<std::pair<std::string, std::shared_ptr<const PgTranslation>>> session_;
    std::vector<AnnouncedState> announced_;
    bool snapshot_ = false;
    std::uint64_t lastCursor_ = 0;
};

}  // namespace

std::shared_ptr<const PgTranslation> PlainPostgresDialect::translate(std::string_view sql) {
    // numberParams yields the SQL with $1, $2, ... and the parameter names in numbered order. Each
    // name becomes one slot, so ":a ... :b" gives slots a and b for $1 and $2.
    NumberedParams numbered = numberParams(sql);
    auto translation = std::make_shared<PgTranslation>();
    PgStatement statement;
    statement.sql = std::move(numbered.sql);
    for (std::string& name : numbered.names)
        statement.slots.push_back({std::move(name), std::nullopt});
    translation->statements.push_back(std::move(statement));
    return translation;
}

PostgresDriver::PostgresDriver(std::shared_ptr<PostgresDialect> dialect)
    : dialect_(std::move(dialect)) {}

// A server that cannot be reached or refuses the login is reported as the dialect words it.
std::unique_ptr<Connection> PostgresDriver::connect(const ParamList& params) {
    try {
        // A ServerFailure raised while connecting or preparing the connection is reworded by the
        // dialect. A DatabaseError, such as an empty SERVER NAME, passes through unchanged.
        return std::make_unique<PostgresConnection>(params, dialect_);
    } catch (const ServerFailure& failure) {
        throw DatabaseError(dialect_->describeError(failure.error()));
    }
}

}  // namespace db
