/*
 * Wraps one libpq connection. PgConnection opens the session and runs statements either once (run)
 * or as named prepared statements, cached by SQL text and parameter types (runPrepared). Every
 * failed result becomes a ServerFailure holding the SQLSTATE, message, detail and whether the
 * connection dropped. Statements that fall out of use wait in stalePrepared_ and are deallocated
 * before the next prepared run, unless the transaction is in error; reconnect forgets them all. It
 * also runs scripts, streams COPY data and builds SCRAM password verifiers, and Result owns each
 * PGresult and frees it.
 */
#include "platform/db/postgres/pg_connection.h"

#include <libpq-fe.h>

#include <charconv>

namespace db::postgres {
namespace {

// Newlines and tabs become spaces, trailing spaces go and runs of spaces shrink to one; for
// example "FATAL:  x\n" becomes "FATAL: x". A leading run of spaces is kept as a single space.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\t')
            c = ' ';
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    std::string out;
    for (char c : text) {
        if (!(c == ' ' && !out.empty() && out.back() == ' '))
            out += c;
    }
    return out;
}

// libpq gives no error code for a failed login; its text tells the cases apart.
std::string connectState(const std::string& reason) {
    // Checks run in this order and the first match decides: 28P01 invalid password, 3D000 invalid
    // catalog name, 28000 invalid authorization, and 08001 for any other failure to connect.
    if (reason.find("password authentication failed") != std::string::npos ||
        reason.find("no password supplied") != std::string::npos ||
        reason.find("authentication failed") != std::string::npos) {
        return "28P01";
    }
    if (reason.find("database \"") != std::string::npos &&
        reason.find("does not exist") != std::string::npos) {
        return "3D000";
    }
    if (reason.find("role \"") != std::string::npos &&
        reason.find("does not exist") != std::string::npos) {
        return "28000";
    }
    return "08001";
}

// The server's code for a kept statement whose rows would change shape after a table changed.
constexpr const char* kResultTypeChanged = "0A000";

// Statements kept prepared per connection; past this many they are all let go, so that a
// program that runs ever new texts does not fill the server's memory with them.
constexpr size_t kMostPrepared = 200;

// One OID per argument, in argument order, sent to the server as the parameter types.
std::vector<Oid> typesOf(const std::vector<Argument>& arguments) {
    std::vector<Oid> types;
    for (const Argument& a : arguments)
        types.push_back(static_cast<Oid>(a.type));
    return types;
}

// A null pointer is how libpq's parameter arrays mark an SQL NULL; the pointers borrow from
// arguments, which must outlive the call.
std::vector<const char*> textsOf(const std::vector<Argument>& arguments) {
    std::vector<const char*> texts;
    for (const Argument& a : arguments)
        texts.push_back(a.text ? a.text->c_str() : nullptr);
    return texts;
}

// libpq returns null when it cannot produce a result, and that counts as fatal; only rows or a
// completed command count as success, so a COPY state fails here.
bool gaveResult(const PGresult* raw) {
    const ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    return status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
}

// libpq calls this for each server notice, with self set to the PgConnection registered in the
// constructor; the notice is dropped when onNotice is empty.
void receiveNotice(void* self, const PGresult* notice) {
    auto* connection = static_cast<PgConnection*>(self);
    if (connection->onNotice)
        connection->onNotice(*notice);
}

}  // namespace

ServerFailure::ServerFailure(ServerError error)
    : DatabaseError(error.message), error_(std::move(error)) {}

// An absent field gives empty text, not a null pointer.
std::string messageField(const pg_result& message, char field) {
    const char* value = PQresultErrorField(&message, field);
    return value ? value : "";
}

Result::Result(pg_result* result) : result_(result) {}

Result::~Result() {
    PQclear(result_);
}

// The moved-from Result holds null, and PQclear of null does nothing, so the PGresult is freed
// only once.
Result::Result(Result&& other) noexcept : result_(other.result_) {
    other.result_ = nullptr;
}

int Result::rows() const {
    return PQntuples(result_);
}

int Result::columns() const {
    return PQnfields(result_);
}

std::string Result::columnName(int column) const {
    return PQfname(result_, column);
}

TypeId Result::columnType(int column) const {
    return static_cast<TypeId>(PQftype(result_, column));
}

bool Result::isNull(int row, int column) const {
    return PQgetisnull(result_, row, column) != 0;
}

std::string_view Result::text(int row, int column) const {
    return {PQgetvalue(result_, row, column),
            static_cast<size_t>(PQgetlength(result_, row, column))};
}

// PQcmdTuples gives empty text for commands that report no count; from_chars then fails and n
// stays 0.
std::int64_t Result::rowsAffected() const {
    const char* text = PQcmdTuples(result_);
    std::int64_t n = 0;
    std::from_chars(text, text + std::char_traits<char>::length(text), n);
    return n;
}

PgConnection::PgConnection(const Login& login, const std::string& options)
    : server_(describeServer(login)) {
    // The URI comes first so that the user and password given apart from it take precedence.
    // Only the first dbname is read as a URI; a second one names a database.
    const char* keywords[] = {"dbname",          "dbname",           "user", "password", "options",
                              "client_encoding", "application_name", nullptr};
    // A null value leaves its keyword out, so empty login fields are not sent; both arrays end at
    // the same null entry.
    const char* values[] = {login.uri.c_str(),
                            login.database.empty() ? nullptr : login.database.c_str(),
                            login.user.empty() ? nullptr : login.user.c_str(),
                            login.password.empty() ? nullptr : login.password.c_str(),
                            options.empty() ? nullptr : options.c_str(),
                            "UTF8",
                            "erp",
                            nullptr};
    // The last argument, 1, is what makes libpq read the first dbname as a URI.
    conn_ = PQconnectdbParams(keywords, values, 1);
    if (!conn_)
        throw DatabaseError("Cannot connect to the database server " + server_ + ": out of memory");
    // failConnect frees conn_ and throws, so the notice receiver is set only on a working
    // connection.
    if (PQstatus(conn_) != CONNECTION_OK)
        failConnect("connect to");
    PQsetNoticeReceiver(conn_, receiveNotice, this);
}

PgConnection::~PgConnection() {
    PQfinish(conn_);
}

// The message is read before PQfinish frees it; afterwards conn_ is null and the error is marked
// as a lost connection, with a SQLSTATE chosen from the text.
void PgConnection::failConnect(const std::string& what) {
    const std::string reason = oneLine(PQerrorMessage(conn_));
    PQfinish(conn_);
    conn_ = nullptr;
    ServerError error;
    error.sqlstate = connectState(reason);
    error.message = "Cannot " + what + " the database server " + server_ + ": " + reason;
    error.connectionLost = true;
    throw ServerFailure(std::move(error));
}

std::string PgConnection::sessionUser() const {
    const char* user = PQuser(conn_);
    return user ? user : "";
}

bool PgConnection::lost() const {
    return PQstatus(conn_) != CONNECTION_OK;
}

void PgConnection::reconnect() {
    PQreset(conn_);
    // A new server session holds none of the old one's prepared statements.
    prepared_.clear();
    // Queued DEALLOCATEs are dropped too, because those names do not exist in the new session.
    stalePrepared_.clear();
    // Unlike failConnect, this keeps conn_, so a later reconnect can try again.
    if (PQstatus(conn_) != CONNECTION_OK) {
        const std::string reason = oneLine(PQerrorMessage(conn_));
        ServerError error;
        error.sqlstate = connectState(reason);
        error.message = "Cannot reconnect to the database server " + server_ + ": " + reason;
        error.connectionLost = true;
        throw ServerFailure(std::move(error));
    }
}

// Every status other than idle counts: active, inside a block, inside a failed block, or unknown.
bool PgConnection::inTransaction() const {
    return PQtransactionStatus(conn_) != PQTRANS_IDLE;
}

// The server's fields come first, and libpq's own message fills in when the result has none, such
// as a null result or a broken socket; whether the connection was lost comes from the connection
// status, not from the result.
ServerFailure PgConnection::failureOf(const pg_result* result) const {
    ServerError error;
    if (result) {
        error.sqlstate = messageField(*result, PG_DIAG_SQLSTATE);
        error.message = oneLine(messageField(*result, PG_DIAG_MESSAGE_PRIMARY));
        error.detail = messageField(*result, PG_DIAG_MESSAGE_DETAIL);
    }
    error.connectionLost = PQstatus(conn_) != CONNECTION_OK;
    if (error.message.empty())
        error.message = oneLine(PQerrorMessage(conn_));
    if (error.connectionLost) {
        error.message =
            "The connection to the database server " + server_ + " was lost: " + error.message;
    }
    return ServerFailure(std::move(error));
}

// A one-off unnamed execution: the types and values arrays come from the same arguments, so their
// lengths match, and parameters and results all travel as text.
Result PgConnection::run(const std::string& sql, const std::vector<Argument>& arguments) {
    const std::vector<Oid> types = typesOf(arguments);
    const std::vector<const char*> values = textsOf(arguments);
    PGresult* raw = PQexecParams(conn_, sql.c_str(), static_cast<int>(arguments.size()),
                                 types.data(), values.data(), nullptr, nullptr, 0);
    // Result owns raw before the check, so the PGresult is freed when the failure is thrown.
    Result result(raw);
    if (!gaveResult(raw))
        throw failureOf(raw);
    return result;
}

Result PgConnection::runPrepared(const std::string& sql, const std::vector<Argument>& arguments) {
    // Stale names are deallocated first, which succeeds only while the transaction is not in
    // error.
    releaseStalePrepared();
    const std::string& name = preparedName(sql, arguments);
    const std::vector<const char*> values = textsOf(arguments);
    PGresult* raw = PQexecPrepared(conn_, name.c_str(), static_cast<int>(arguments.size()),
                                   values.data(), nullptr, nullptr, 0);
    Result result(raw);
    if (gaveResult(raw))
        return result;
    ServerFailure failure = failureOf(raw);
    // A table changed under the kept statement so that its rows would take another shape; the
    // server refuses to run it. It is prepared afresh: now when no transaction was undone with
    // it, else at the next run.
    if (failure.error().sqlstate == kResultTypeChanged && !failure.error().connectionLost) {
        // Only this name's entry is removed, and its name is queued for DEALLOCATE instead of
        // being freed at once.
        for (auto it = prepared_.begin(); it != prepared_.end(); ++it) {
            if (it->second == name) {
                stalePrepared_.push_back(it->second);
                prepared_.erase(it);
                break;
            }
        }
        // The recursive call first tries the queued DEALLOCATE, then misses the cache and prepares
        // the text under a new name.
        if (!inTransaction())
            return runPrepared(sql, arguments);
    }
    throw failure;
}

// The key joins the parameter type OIDs with the SQL, so one text run with other argument types
// gets its own statement; for example, types 23 and 25 give "23,25,\n" followed by the SQL.
const std::string& PgConnection::preparedName(const std::string& sql,
                                              const std::vector<Argument>& arguments) {
    const std::vector<Oid> types = typesOf(arguments);
    std::string key;
    for (Oid type : types)
        key += std::to_string(type) + ",";
    key += "\n" + sql;
    if (const auto found = prepared_.find(key); found != prepared_.end())
        return found->second;
    // When the cap is reached, every kept statement is dropped at once, not only the oldest; names
    // already queued wait if the transaction is in error.
    if (prepared_.size() >= kMostPrepared) {
        for (const auto& [text, name] : prepared_)
            stalePrepared_.push_back(name);
        prepared_.clear();
        releaseStalePrepared();
    }
    // The counter only grows over the connection's lifetime, so a new name never matches one still
    // awaiting DEALLOCATE.
    const std::string name = "erp_" + std::to_string(++lastPrepared_);
    PGresult* raw =
        PQprepare(conn_, name.c_str(), sql.c_str(), static_cast<int>(types.size()), types.data());
    Result result(raw);
    // When preparing fails, nothing is stored, yet the counter has already moved on.
    if (!raw || PQresultStatus(raw) != PGRES_COMMAND_OK)
        throw failureOf(raw);
    // Returns a reference into prepared_, valid until that entry is erased or the map is cleared.
    return prepared_.emplace(std::move(key), name).first->second;
}

// Skipped while the transaction is in error, where the server would refuse DEALLOCATE; results are
// discarded, so a failed DEALLOCATE is ignored and its name forgotten.
void PgConnection::releaseStalePrepared() {
    if (stalePrepared_.empty() || PQtransactionStatus(conn_) == PQTRANS_INERROR)
        return;
    for (const std::string& name : stalePrepared_)
        PQclear(PQexec(conn_, ("DEALLOCATE \"" + name + "\"").c_str()));
    stalePrepared_.clear();
}

// Preparing as the unnamed statement makes the server parse and type-check sql, inferring the
// parameter types itself; each unnamed prepare replaces the previous one.
void PgConnection::check(const std::string& sql, size_t parameters) {
    PGresult* raw = PQprepare(conn_, "", sql.c_str(), static_cast<int>(parameters), nullptr);
    Result result(raw);
    if (!raw || PQresultStatus(raw) != PGRES_COMMAND_OK)
        throw failureOf(raw);
}

// Takes ownership of raw and accepts COPY IN as success, along with rows and completed commands;
// what is put in front of the failure message.
void PgConnection::checkCommand(pg_result* raw, const char* what) {
    Result result(raw);
    const ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && status != PGRES_COPY_IN) {
        ServerFailure failure = failureOf(raw);
        throw ServerFailure(ServerError{failure.error().sqlstate,
                                        std::string(what) + ": " + failure.error().message,
                                        failure.error().detail, failure.error().connectionLost});
    }
}

// PQexec runs every statement of the script in one call, and libpq stops at the first statement
// that fails.
void PgConnection::runScript(const std::string& script) {
    checkCommand(PQexec(conn_, script.c_str()), "The script failed");
}

void PgConnection::copyIn(const std::string& copyStatement, std::string_view data) {
    PGresult* start = PQexec(conn_, copyStatement.c_str());
    // If the statement runs but does not start COPY FROM STDIN, checkCommand passes and the second
    // throw reports it.
    if (!start || PQresultStatus(start) != PGRES_COPY_IN) {
        checkCommand(start, "Cannot start the copy");
        throw DatabaseError("The server did not accept the copy: " + copyStatement);
    }
    PQclear(start);
    // Data goes in 1 MiB pieces so each size fits the int that PQputCopyData takes; for example,
    // 2.5 MiB goes as 1, 1 and 0.5 MiB.
    constexpr size_t chunk = 1 << 20;
    for (size_t at = 0; at < data.size(); at += chunk) {
        const size_t size = std::min(chunk, data.size() - at);
        // In blocking mode any return other than 1 is a failure, and failureOf then reads libpq's
        // own message.
        if (PQputCopyData(conn_, data.data() + at, static_cast<int>(size)) != 1)
            throw failureOf(nullptr);
    }
    if (PQputCopyEnd(conn_, nullptr) != 1)
        throw failureOf(nullptr);
    // The first result after PQputCopyEnd tells whether the server accepted the rows; the loop
    // then drains any further results so the connection is ready for the next command.
    checkCommand(PQgetResult(conn_), "The copy failed");
    while (PGresult* rest = PQgetResult(conn_))
        PQclear(rest);
}

std::string PgConnection::passwordVerifier(const std::string& role, const std::string& password) {
    // The SCRAM-SHA-256 verifier is built on the client, so the plain password does not go to the
    // server; libpq's string is copied because it must be freed with PQfreemem.
    char* verifier = PQencryptPasswordConn(conn_, password.c_str(), role.c_str(), "scram-sha-256");
    if (!verifier) {
        throw DatabaseError("Cannot prepare the password of " + role + ": " +
                            oneLine(PQerrorMessage(conn_)));
    }
    std::string out = verifier;
    PQfreemem(verifier);
    return out;
}

}  // namespace db::postgres
