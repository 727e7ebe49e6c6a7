#include "platform/db/oracle/oracle_dialect.h"

#include <sqlite3.h>

#include "platform/db/database_error.h"
#include "platform/db/oracle/catalogue_privileges.h"
#include "platform/db/oracle/catalogue_schemas.h"
#include "platform/db/oracle/catalogue_views.h"
#include "platform/db/oracle/connection_state.h"
#include "platform/db/oracle/oracle_error_text.h"
#include "platform/db/oracle/oracle_functions.h"
#include "platform/db/oracle/oracle_text_functions.h"
#include "platform/db/oracle/server_routines.h"
#include "platform/db/oracle/sql_tokenizer.h"
#include "platform/db/oracle/sqlite_statement.h"

namespace db {
namespace {

// A database folder may say that its server's clock is off: SYS.SERVER_CLOCK (OFFSET_SECONDS),
// one row, the seconds the server runs ahead (negative: behind). SYSDATE follows it, so a
// folder can stand for a server whose clock differs from the workstation's.
double serverClockOffsetDays(sqlite3* connection) {
    if (!oracle::hasCatalogueTable(connection, "SERVER_CLOCK"))
        return 0;
    oracle::StatementPtr stmt;
    try {
        stmt = oracle::prepareSingle(connection, "SELECT OFFSET_SECONDS FROM SYS.SERVER_CLOCK");
    } catch (const DatabaseError& e) {
        throw DatabaseError(std::string("Invalid server clock: ") + e.what());
    }
    const double seconds =
        sqlite3_step(stmt.get()) == SQLITE_ROW ? sqlite3_column_double(stmt.get(), 0) : 0;
    return seconds / 86400.0;
}

// The session's NLS_NUMERIC_CHARACTERS live in its package state; the functions that write and
// read numbers as text take them from the connection's state, which follows every change.
void followNumericCharacters(sqlite3* connection) {
    for (const char* change : {"INSERT", "UPDATE"}) {
        oracle::runSingle(connection, std::string("CREATE TEMP TRIGGER \"NLS NUMERIC CHARACTERS ") +
                                          change + "\" AFTER " + change +
                                          " ON PACKAGE_STATE WHEN NEW.NAME = "
                                          "'NLS_NUMERIC_CHARACTERS' BEGIN SELECT "
                                          "oracle_set_numeric_characters(NEW.VALUE); END");
    }
    oracle::runSingle(connection,
                      "CREATE TEMP TRIGGER \"NLS NUMERIC CHARACTERS DELETE\" AFTER DELETE ON "
                      "PACKAGE_STATE WHEN OLD.NAME = 'NLS_NUMERIC_CHARACTERS' BEGIN SELECT "
                      "oracle_set_numeric_characters(NULL); END");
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
    oracle::registerTextFunctions(connection);
    oracle::registerServerRoutines(connection, state);
    // Oracle's LIKE tells capitals from small letters.
    oracle::runSingle(connection, "PRAGMA case_sensitive_like = ON");
    oracle::runSingle(connection, "CREATE TEMP TABLE DUAL (DUMMY VARCHAR2(1))");
    oracle::runSingle(connection, "INSERT INTO DUAL VALUES ('X')");
    oracle::runSingle(connection,
                      "CREATE TEMP TABLE PACKAGE_STATE (NAME VARCHAR2(200) PRIMARY KEY, VALUE)");
    followNumericCharacters(connection);
    createCatalogueViews(connection);
    oracle::restrictToOrdinarySession(connection);
}

// A view that cannot be made is left out with the reason, which a statement naming it gets:
// one bad entry must not keep everybody out of the database.
void OracleDialect::createCatalogueViews(sqlite3* connection) {
    const std::vector<oracle::StoredView> stored = oracle::readCatalogueViews(connection);
    oracle::CatalogueViews views;
    for (const oracle::StoredView& view : stored)
        views.emplace(view.qualifiedName(), view.nameProblem());
    publishViews(views);
    for (const oracle::StoredView& view : stored) {
        std::string& problem = views[view.qualifiedName()];
        if (!problem.empty())
            continue;
        try {
            std::shared_ptr<const Translation> body = translate(view.text);
            if (body->statements.size() != 1)
                throw DatabaseError("it is not a single query");
            oracle::createCatalogueView(connection, view.qualifiedName(), body->statements.front());
        } catch (const DatabaseError& e) {
            problem = oracle::oracleErrorText(e.what());
        }
    }
    publishViews(views);
}

// Translations made before a view was known read its name as a table, and those made while
// it seemed sound read it as a view: they are dropped when the catalogue changes.
void OracleDialect::publishViews(const oracle::CatalogueViews& views) {
    std::lock_guard lock(mutex_);
    bool changed = false;
    for (const auto& [name, problem] : views) {
        auto [it, added] = views_.emplace(name, problem);
        if (!added && it->second != problem) {
            it->second = problem;
            added = true;
        }
        changed = changed || added;
    }
    if (changed)
        cache_.clear();
}

std::shared_ptr<const Translation> OracleDialect::translate(std::string_view sql) {
    return cache_.get(sql, [this](std::string_view text) {
        oracle::CatalogueViews views;
        {
            std::lock_guard lock(mutex_);
            views = views_;
        }
        return std::make_shared<const Translation>(oracle::translateStatement(text, views));
    });
}

bool OracleDialect::needsSchema(sqlite3* connection, const std::string& schema) const {
    return schema == "SYS" || oracle::catalogueNamesSchema(connection, schema);
}

std::string OracleDialect::describeError(int sqliteCode, std::string_view message) const {
    switch (sqliteCode & 0xff) {
        case SQLITE_AUTH:
            return oracle::insufficientPrivileges;
        case SQLITE_INTERRUPT:
            return "ORA-01013: " + std::string(message);
        case SQLITE_BUSY:
            return "ORA-00054: " + std::string(message);
        default:
            break;
    }
    return oracle::oracleErrorText(message);
}

}  // namespace db
