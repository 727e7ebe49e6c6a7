#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/postgres/pg_connection.h"

namespace db {

// One statement as the server runs it: its text with $1, $2, ... and what each number stands
// for, a named parameter of the caller's statement or a value the statement carries itself.
struct PgStatement {
    struct Slot {
        std::string parameter;            // the caller's parameter name, when not `text`
        std::optional<std::string> text;  // a value of the statement itself
        bool answered = false;            // a value `answer` computes
        // The program's clock when it is fixed (core::Clock), as a timestamp; NULL otherwise.
        bool fixedClock = false;
    };
    std::string sql;
    std::vector<Slot> slots;
    // For a statement that answers the one before it (a challenge): the values of its
    // `answered` slots, in order, from the previous statement's result.
    std::function<std::vector<std::string>(const postgres::Result& previous)> answer;
};

// The server statements that carry the meaning of one statement of the dialect. They run in
// order; several run in one transaction. The result of the last one is the statement's result.
struct PgTranslation {
    std::vector<PgStatement> statements;
    // Non-empty for a statement that sets up the session (enabling a role): the connection
    // keeps the latest translation of each key and runs it again after it had to reconnect.
    std::string sessionKey;
};

// State of the session that the server announces with a notice while a statement runs and that
// must outlive the statement even when it fails (as Oracle's package variables do): the
// statement that sets it again, kept under `key`.
struct AnnouncedState {
    std::string key;
    std::shared_ptr<const PgTranslation> setAgain;
};

// A SQL dialect spoken on a PostgreSQL server: it rewrites each statement into the server's SQL
// and says how the server's answers read in the dialect.
class PostgresDialect {
  public:
    virtual ~PostgresDialect() = default;

    // Server settings every session starts with, in libpq's options form ("-c name=value").
    virtual std::string sessionOptions() const { return ""; }
    // The role a user name logs in as.
    virtual std::string roleName(std::string_view userName) const { return std::string(userName); }
    // Runs once on every new connection: checks that the server has what the dialect needs.
    virtual void prepareConnection(postgres::PgConnection& connection) { (void)connection; }

    // Raises db::DatabaseError naming the construct when the statement cannot be translated;
    // nothing of it runs then. Must be safe to cache by statement text.
    virtual std::shared_ptr<const PgTranslation> translate(std::string_view sql) = 0;

    // Whether the dialect has no empty text: an empty text bound to a statement goes in as
    // NULL, and an empty text the server holds comes back as NULL.
    virtual bool emptyTextIsNull() const { return false; }

    // The message a user sees for an error the server reported; by default the server's text.
    virtual std::string describeError(const postgres::ServerError& error) const {
        return error.message;
    }

    // Session state a notice announces, if it is such a notice.
    virtual std::optional<AnnouncedState> announcedState(const pg_result& notice) const {
        (void)notice;
        return std::nullopt;
    }
};

// PostgreSQL's own SQL with named parameters (":name", ":1"), which become $1, $2, ...
class PlainPostgresDialect : public PostgresDialect {
  public:
    std::shared_ptr<const PgTranslation> translate(std::string_view sql) override;
};

}  // namespace db
