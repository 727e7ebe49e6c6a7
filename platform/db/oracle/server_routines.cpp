/*
 * Gives an SQLite connection two SQL functions: oracle_call runs a routine stored in SYS.ROUTINES,
 * and oracle_set_role checks a role's password against SYS.ROLES. On first use in a statement,
 * call compiles the routine. It reads the routine's kind, parameter list and body, translates the
 * body through the connection's ConnectionState and prepares each resulting statement. The
 * compiled routine is then kept as auxiliary data for later rows. runRoutine binds every
 * statement's named parameters to the call's arguments and runs each statement to completion.
 * CallLevel counts nesting in the shared ConnectionState, and every failure becomes an SQLite
 * error of the calling statement.
 */
#include "platform/db/oracle/server_routines.h"

#include <openssl/crypto.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/database_error.h"
#include "platform/db/oracle/connection_state.h"
#include "platform/db/oracle/sha256_hex.h"
#include "platform/db/oracle/sql_tokenizer.h"
#include "platform/db/oracle/sqlite_statement.h"

namespace db::oracle {
namespace {

// Routines that call routines nest statements inside statements; past this depth the call
// stack would run out before the routine does.
constexpr int maxCallDepth = 50;

// A NULL column yields an empty string; the length comes from sqlite3_column_bytes, so embedded
// zero bytes are kept.
std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, sqlite3_column_bytes(stmt, column)) : std::string();
}

// A routine ready to run: kept with the calling statement (SQLite's auxiliary data on the
// routine-name argument) so that a call per row does not compile the body again.
struct CompiledRoutine {
    std::string name;
    bool isFunction = false;
    // Upper-cased names in declaration order; a name's position is the index of the argument bound
    // to it.
    std::vector<std::string> parameters;
    std::vector<StatementPtr> statements;
};

// Splits on commas, drops every space (inner ones too) and empty entries, and upper-cases the
// rest: "a, b ,,c" gives A, B, C. The comma appended to the list flushes the last name.
std::vector<std::string> splitNames(const std::string& list) {
    std::vector<std::string> names;
    std::string current;
    for (char c : list + ",") {
        if (c == ',') {
            if (!current.empty())
                names.push_back(upper(current));
            current.clear();
        } else if (c != ' ') {
            current += c;
        }
    }
    return names;
}

// A missing ROUTINES table and a missing row raise the same PLS-00201. A translation failure is
// wrapped in ORA-06575. A function must translate to exactly one statement.
std::unique_ptr<CompiledRoutine> compile(sqlite3* db, ConnectionState& state,
                                         const std::string& name) {
    if (!hasCatalogueTable(db, "ROUTINES")) {
        throw DatabaseError("PLS-00201: identifier '" + name + "' must be declared");
    }
    StatementPtr lookup =
        prepareSingle(db, "SELECT KIND, PARAMETERS, BODY FROM SYS.ROUTINES WHERE NAME = ?1");
    sqlite3_bind_text(lookup.get(), 1, name.c_str(), static_cast<int>(name.size()),
                      SQLITE_TRANSIENT);
    if (sqlite3_step(lookup.get()) != SQLITE_ROW) {
        throw DatabaseError("PLS-00201: identifier '" + name + "' must be declared");
    }
    auto routine = std::make_unique<CompiledRoutine>();
    routine->name = name;
    routine->isFunction = upper(columnText(lookup.get(), 0)) == "FUNCTION";
    routine->parameters = splitNames(columnText(lookup.get(), 1));
    std::shared_ptr<const Translation> body;
    try {
        body = state.translate(columnText(lookup.get(), 2));
    } catch (const DatabaseError& e) {
        throw DatabaseError("ORA-06575: Package or function " + name +
                            " is in an invalid state: " + e.what());
    }
    for (const std::string& sql : body->statements) {
        routine->statements.push_back(prepareSingle(db, sql));
    }
    if (routine->isFunction && routine->statements.size() != 1) {
        throw DatabaseError("ORA-06575: Package or function " + name + " is in an invalid state");
    }
    return routine;
}

// The statement is reused for every row, so the previous run and its bindings are cleared first.
// raw + 1 skips the parameter's prefix character. An unnamed parameter becomes "", which
// splitNames never produces, so it always raises PLS-00201.
void bindArguments(sqlite3_stmt* stmt, const CompiledRoutine& routine, int argc,
                   sqlite3_value** args) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i) {
        const char* raw = sqlite3_bind_parameter_name(stmt, i);
        const std::string name = raw ? upper(raw + 1) : "";
        size_t position = 0;
        while (position < routine.parameters.size() && routine.parameters[position] != name) {
            ++position;
        }
        if (position == routine.parameters.size() || static_cast<int>(position) >= argc) {
            throw DatabaseError("PLS-00201: identifier '" + name + "' must be declared");
        }
        sqlite3_bind_value(stmt, i, args[position]);
    }
}

void deleteRoutine(void* routine) {
    delete static_cast<CompiledRoutine*>(routine);
}

// The result starts as NULL, so a procedure, or a function whose statement returns no row, yields
// NULL. A function's result is column 0 of the first row, and sqlite3_result_value copies it
// before further steps. Remaining rows are stepped through so that each statement finishes. The
// message is read before the reset, which leaves the statement ready for the next call.
void runRoutine(sqlite3_context* ctx, CompiledRoutine& routine, int argc, sqlite3_value** args) {
    if (static_cast<size_t>(argc) != routine.parameters.size()) {
        throw DatabaseError("PLS-00306: wrong number or types of arguments in call to '" +
                            routine.name + "'");
    }
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_result_null(ctx);
    for (const StatementPtr& statement : routine.statements) {
        sqlite3_stmt* stmt = statement.get();
        bindArguments(stmt, routine, argc, args);
        int rc = sqlite3_step(stmt);
        if (routine.isFunction && rc == SQLITE_ROW)
            sqlite3_result_value(ctx, sqlite3_column_value(stmt, 0));
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) {
            DatabaseError error(sqlite3_errmsg(db));
            sqlite3_reset(stmt);
            throw error;
        }
        sqlite3_reset(stmt);
    }
}

// Counts the routines under way on a connection for as long as it lives.
class CallLevel {
  public:
    // The depth is checked before the increment, so a refused call changes nothing; with a limit
    // of 50, the 51st nested call fails. The destructor undoes only an increment that happened.
    explicit CallLevel(ConnectionState& state) : state_(state) {
        if (state_.callDepth >= maxCallDepth) {
            throw DatabaseError("ORA-00036: maximum number of recursive SQL levels (" +
                                std::to_string(maxCallDepth) + ") exceeded");
        }
        ++state_.callDepth;
    }
    ~CallLevel() { --state_.callDepth; }
    CallLevel(const CallLevel&) = delete;
    CallLevel& operator=(const CallLevel&) = delete;

  private:
    ConnectionState& state_;
};

// argv[0] is the routine's name and the rest are its arguments. SQLite keeps auxiliary data on
// argument 0 only while that argument stays the same across rows. The level is held through
// compiling and running, so oracle_call nested in a routine's statements counts toward the depth.
void call(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    try {
        auto& state = *static_cast<ConnectionState*>(sqlite3_user_data(ctx));
        const CallLevel level(state);
        auto* routine = static_cast<CompiledRoutine*>(sqlite3_get_auxdata(ctx, 0));
        std::unique_ptr<CompiledRoutine> compiled;
        // A freshly compiled routine stays owned by the unique_ptr until it has run, so a failing
        // call frees it instead of caching it.
        if (!routine) {
            const auto* raw = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
            compiled = compile(sqlite3_context_db_handle(ctx), state, raw ? raw : "");
            routine = compiled.get();
        }
        runRoutine(ctx, *routine, argc - 1, argv + 1);
        // Kept for the next row; SQLite frees it with the calling statement.
        if (compiled)
            sqlite3_set_auxdata(ctx, 0, compiled.release(), deleteRoutine);
    } catch (const DatabaseError& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// SET ROLE role IDENTIFIED BY password: the password is checked against the salted hash in
// the catalogue and never kept. Roles grant nothing further here: the files are the rights.
void setRole(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The role is upper-cased. NONE succeeds without any lookup, and the catalogue row is matched
    // case-insensitively.
    sqlite3* db = sqlite3_context_db_handle(ctx);
    const auto* rawRole = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const std::string role = rawRole ? upper(rawRole) : "";
    try {
        if (role == "NONE")
            return sqlite3_result_null(ctx);
        const std::string missing = "ORA-01919: role '" + role + "' does not exist";
        if (!hasCatalogueTable(db, "ROLES"))
            throw DatabaseError(missing);
        StatementPtr lookup =
            prepareSingle(db, "SELECT SALT, PASSWORD_SHA256 FROM SYS.ROLES WHERE upper(ROLE) = ?1");
        sqlite3_bind_text(lookup.get(), 1, role.c_str(), static_cast<int>(role.size()),
                          SQLITE_TRANSIENT);
        if (sqlite3_step(lookup.get()) != SQLITE_ROW)
            throw DatabaseError(missing);
        const std::string salt = columnText(lookup.get(), 0);
        const std::string expected = columnText(lookup.get(), 1);
        const auto* password = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
        // A NULL password gives an empty hash, which matches only a role stored with no hash.
        const std::string given = password ? sha256Hex(salt + password) : std::string();
        // An empty stored hash means the role needs no password. CRYPTO_memcmp takes the same time
        // wherever the bytes differ, once the lengths agree.
        if (!expected.empty() &&
            (given.size() != expected.size() ||
             CRYPTO_memcmp(given.data(), expected.data(), given.size()) != 0)) {
            throw DatabaseError("ORA-01979: missing or invalid password for role '" + role + "'");
        }
        sqlite3_result_null(ctx);
    } catch (const DatabaseError& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

}  // namespace

// state becomes each function's user data with no destructor, so it must outlive the connection's
// statements. Arity -1 lets oracle_call take any number of arguments.
void registerServerRoutines(sqlite3* connection, ConnectionState* state) {
    if (sqlite3_create_function_v2(connection, "oracle_call", -1, SQLITE_UTF8, state, call, nullptr,
                                   nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(connection, "oracle_set_role", 2, SQLITE_UTF8, state, setRole,
                                   nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw DatabaseError(std::string("Cannot register the server routines: ") +
                            sqlite3_errmsg(connection));
    }
}

}  // namespace db::oracle
