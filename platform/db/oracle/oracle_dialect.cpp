#include "platform/db/oracle/oracle_dialect.h"

#include <sqlite3.h>

#include "platform/db/database_error.h"
#include "platform/db/oracle/connection_state.h"
#include "platform/db/oracle/oracle_error_text.h"
#include "platform/db/oracle/oracle_functions.h"
#include "platform/db/oracle/server_routines.h"
#include "platform/db/oracle/sql_tokenizer.h"

namespace db {
namespace {

// Statements kept before the cache starts over; search dialogs build many distinct texts.
constexpr size_t cacheLimit = 4096;

void execute(sqlite3* connection, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(connection);
        sqlite3_free(error);
        throw DatabaseError(oracle::oracleErrorText(message));
    }
}

bool hasCatalogueTable(sqlite3* connection, const std::string& table) {
    sqlite3_stmt* stmt = nullptr;
    const std::string sql =
        "SELECT 1 FROM pragma_database_list d WHERE upper(d.name) = 'SYS' AND EXISTS "
        "(SELECT 1 FROM SYS.sqlite_master WHERE upper(name) = '" +
        table + "')";
    // Without a SYS schema the subquery cannot even compile; that means no catalogue.
    if (sqlite3_prepare_v2(connection, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return false;
    }
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return found;
}

// A database folder may say that its server's clock is off: SYS.SERVER_CLOCK (OFFSET_SECONDS),
// one row, the seconds the server runs ahead (negative: behind). SYSDATE follows it, so a
// folder can stand for a server whose clock differs from the workstation's.
double serverClockOffsetDays(sqlite3* connection) {
    if (!hasCatalogueTable(connection, "SERVER_CLOCK"))
        return 0;
    sqlite3_stmt* stmt = nullptr;
    double seconds = 0;
    if (sqlite3_prepare_v2(connection, "SELECT OFFSET_SECONDS FROM SYS.SERVER_CLOCK", -1, &stmt,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throw DatabaseError(std::string("Invalid server clock: ") + sqlite3_errmsg(connection));
    }
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        seconds = sqlite3_column_double(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return seconds / 86400.0;
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? text : "";
}

// Statements that carry a secret are translated on every use and never kept.
bool carriesSecret(std::string_view sql) {
    const size_t start = sql.find_first_not_of(" \t\r\n");
    return start != std::string_view::npos && oracle::upper(sql.substr(start, 4)) == "SET ";
}

}  // namespace

void OracleDialect::prepareConnection(sqlite3* connection, const ConnectionContext& context) {
    auto* state = new oracle::ConnectionState;
    state->user = oracle::upper(context.userName);
    state->translate = [this](std::string_view sql) { return translate(sql); };
    try {
        state->clockOffsetDays = serverClockOffsetDays(connection);
    } catch (...) {
        delete state;
        throw;
    }
    oracle::registerBuiltinFunctions(connection, state);  // owns state from here on
    oracle::registerServerRoutines(connection, state);
    // Oracle's LIKE tells capitals from small letters.
    execute(connection, "PRAGMA case_sensitive_like = ON");
    execute(connection,
            "CREATE TEMP TABLE DUAL (DUMMY VARCHAR2(1)); INSERT INTO DUAL VALUES ('X');"
            "CREATE TEMP TABLE PACKAGE_STATE (NAME VARCHAR2(200) PRIMARY KEY, VALUE)");
    createCatalogueViews(connection);
}

void OracleDialect::createCatalogueViews(sqlite3* connection) {
    if (!hasCatalogueTable(connection, "VIEWS"))
        return;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(connection,
                           "SELECT upper(OWNER) || '.' || upper(NAME), TEXT FROM SYS.VIEWS "
                           "ORDER BY rowid",
                           -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throw DatabaseError(std::string("Invalid view catalogue: ") + sqlite3_errmsg(connection));
    }
    std::vector<std::pair<std::string, std::string>> views;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        views.emplace_back(columnText(stmt, 0), columnText(stmt, 1));
    }
    sqlite3_finalize(stmt);
    {
        std::lock_guard lock(mutex_);
        size_t before = views_.size();
        for (const auto& view : views)
            views_.insert(view.first);
        // Translations made before a view was known read its name as a table.
        if (views_.size() != before)
            cache_.clear();
    }
    for (const auto& [name, text] : views) {
        std::shared_ptr<const Translation> body = translate(text);
        if (body->statements.size() != 1) {
            throw DatabaseError("The catalogue view " + name + " is not a single query");
        }
        execute(connection, "CREATE TEMP VIEW \"" + oracle::catalogueViewName(name) + "\" AS " +
                                body->statements.front());
    }
}

std::shared_ptr<const Translation> OracleDialect::translate(std::string_view sql) {
    const std::string key(sql);
    {
        std::lock_guard lock(mutex_);
        const auto found = cache_.find(key);
        if (found != cache_.end())
            return found->second;
    }
    oracle::CatalogueViews views;
    {
        std::lock_guard lock(mutex_);
        views = views_;
    }
    auto translation = std::make_shared<const Translation>(oracle::translateStatement(sql, views));
    if (carriesSecret(sql))
        return translation;
    std::lock_guard lock(mutex_);
    if (cache_.size() >= cacheLimit)
        cache_.clear();
    cache_.emplace(key, translation);
    return translation;
}

std::string OracleDialect::describeError(int, std::string_view message) const {
    return oracle::oracleErrorText(message);
}

}  // namespace db
