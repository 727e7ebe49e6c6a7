#include "platform/db/oracle/sqlite_statement.h"

#include <sqlite3.h>

#include <string_view>

#include "platform/db/database_error.h"

namespace db::oracle {

void StatementDeleter::operator()(sqlite3_stmt* stmt) const {
    sqlite3_finalize(stmt);
}

StatementPtr prepareSingle(sqlite3* connection, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int rc =
        sqlite3_prepare_v2(connection, sql.c_str(), static_cast<int>(sql.size()), &raw, &tail);
    StatementPtr stmt(raw);
    if (rc != SQLITE_OK)
        throw DatabaseError(sqlite3_errmsg(connection));
    if (!stmt)
        throw DatabaseError("The statement is empty");
    const std::string_view rest(tail, sql.c_str() + sql.size() - tail);
    if (rest.find_first_not_of(" \t\r\n;") != std::string_view::npos)
        throw DatabaseError("Only one statement can run at a time");
    return stmt;
}

void runSingle(sqlite3* connection, const std::string& sql) {
    StatementPtr stmt = prepareSingle(connection, sql);
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        throw DatabaseError(sqlite3_errmsg(connection));
}

bool hasCatalogueTable(sqlite3* connection, const std::string& table) {
    // Without a SYS schema the query cannot even compile; that means no catalogue.
    sqlite3_stmt* raw = nullptr;
    const char* sql = "SELECT 1 FROM SYS.sqlite_master WHERE upper(name) = upper(?1)";
    if (sqlite3_prepare_v2(connection, sql, -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return false;
    }
    StatementPtr stmt(raw);
    sqlite3_bind_text(raw, 1, table.c_str(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
    return sqlite3_step(raw) == SQLITE_ROW;
}

}  // namespace db::oracle
