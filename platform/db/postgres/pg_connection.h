#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/database_error.h"
#include "platform/db/postgres/server_uri.h"

struct pg_conn;
struct pg_result;

namespace db::postgres {

// What the server said about a statement it refused, as libpq hands it over.
struct ServerError {
    std::string sqlstate;  // five characters; empty when no answer came
    std::string message;   // the primary message, one line
    std::string detail;
    bool connectionLost = false;
};

// A statement the server refused, or a connection that broke while it ran.
class ServerFailure : public DatabaseError {
  public:
    explicit ServerFailure(ServerError error);
    const ServerError& error() const { return error_; }

  private:
    ServerError error_;
};

// Type identifiers of the server's built-in types that values cross the connection as.
enum class TypeId : unsigned {
    Unknown = 0,
    Bool = 16,
    Int8 = 20,
    Int2 = 21,
    Int4 = 23,
    Text = 25,
    Float4 = 700,
    Float8 = 701,
    Bpchar = 1042,
    Varchar = 1043,
    Date = 1082,
    Timestamp = 1114,
    TimestampTz = 1184,
    Numeric = 1700,
};

// One parameter value ($1, $2, ...) in the server's text form; no value is NULL.
struct Argument {
    TypeId type = TypeId::Unknown;
    std::optional<std::string> text;
};

// The rows of one statement in the server's text form.
class Result {
  public:
    explicit Result(pg_result* result);
    ~Result();
    Result(Result&& other) noexcept;
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    Result& operator=(Result&&) = delete;

    int rows() const;
    int columns() const;
    std::string columnName(int column) const;
    TypeId columnType(int column) const;
    bool isNull(int row, int column) const;
    std::string_view text(int row, int column) const;
    // Rows a command changed; 0 for a query.
    std::int64_t rowsAffected() const;

  private:
    pg_result* result_;
};

// One connection to a PostgreSQL server through libpq, used from one thread. Every failure is
// a DatabaseError whose message names the server (host, port, database), never a password.
class PgConnection {
  public:
    // `options` are server settings for the session, in libpq's "options" form ("-c a=b ...").
    // Raises DatabaseError when the server cannot be reached or refuses the login.
    PgConnection(const Login& login, const std::string& options);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // host:port/database, for messages.
    const std::string& server() const { return server_; }
    // The role the connection logged in as.
    std::string sessionUser() const;

    // Whether the connection broke; reconnect() opens it again with the same login.
    bool lost() const;
    void reconnect();
    bool inTransaction() const;

    // Runs one statement with its parameters; raises ServerFailure when the server refuses it.
    Result run(const std::string& sql, const std::vector<Argument>& arguments = {});
    // As run(), for a query that runs again and again: the connection keeps it prepared on the
    // server, which then parses it once and may keep its plan, instead of planning every run.
    Result runPrepared(const std::string& sql, const std::vector<Argument>& arguments);
    // Has the server check a statement of `parameters` parameters without running it.
    void check(const std::string& sql, size_t parameters);
    // Runs a script of statements without parameters, in order, stopping at the first refusal.
    void runScript(const std::string& script);
    // Sends COPY ... FROM STDIN and then `data`, rows in COPY's text form.
    void copyIn(const std::string& copyStatement, std::string_view data);
    // The verifier the server keeps for a role's password (SCRAM), so that the password itself
    // never travels to the server or into its logs.
    std::string passwordVerifier(const std::string& role, const std::string& password);

    // Receives every notice the server sends while a statement runs.
    std::function<void(const pg_result& notice)> onNotice;

  private:
    [[noreturn]] void failConnect(const std::string& what);
    const std::string& preparedName(const std::string& sql, const std::vector<Argument>& arguments);
    void releaseStalePrepared();
    ServerFailure failureOf(const pg_result* result) const;
    void checkCommand(pg_result* raw, const char* what);

    pg_conn* conn_ = nullptr;
    std::string server_;
    // Statements prepared on the server, by parameter types and text, and their names.
    std::unordered_map<std::string, std::string> prepared_;
    // Names of prepared statements to release once the transaction allows it.
    std::vector<std::string> stalePrepared_;
    std::uint64_t lastPrepared_ = 0;
};

// Fields of a server message (an error or a notice); empty when the message has none.
std::string messageField(const pg_result& message, char field);

}  // namespace db::postgres
