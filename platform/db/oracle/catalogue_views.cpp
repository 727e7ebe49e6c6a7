#include "platform/db/oracle/catalogue_views.h"

#include <sqlite3.h>

#include "platform/db/database_error.h"
#include "platform/db/oracle/oracle_translator.h"
#include "platform/db/oracle/sql_tokenizer.h"
#include "platform/db/oracle/sqlite_statement.h"

namespace db::oracle {
namespace {

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

}  // namespace

std::string StoredView::qualifiedName() const {
    return upper(owner) + "." + upper(name);
}

std::string StoredView::nameProblem() const {
    if (isPlainIdentifier(owner) && isPlainIdentifier(name))
        return "";
    return "its owner or name is not a valid identifier";
}

std::vector<StoredView> readCatalogueViews(sqlite3* connection) {
    std::vector<StoredView> views;
    if (!hasCatalogueTable(connection, "VIEWS"))
        return views;
    StatementPtr stmt;
    try {
        stmt = prepareSingle(connection, "SELECT OWNER, NAME, TEXT FROM SYS.VIEWS ORDER BY rowid");
    } catch (const DatabaseError& e) {
        throw DatabaseError(std::string("Invalid view catalogue: ") + e.what());
    }
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        views.push_back(
            {columnText(stmt.get(), 0), columnText(stmt.get(), 1), columnText(stmt.get(), 2)});
    }
    if (rc != SQLITE_DONE)
        throw DatabaseError(std::string("Invalid view catalogue: ") + sqlite3_errmsg(connection));
    return views;
}

void createCatalogueView(sqlite3* connection, const std::string& qualifiedName,
                         const std::string& query) {
    runSingle(connection,
              "CREATE TEMP VIEW " + quotedName(catalogueViewName(qualifiedName)) + " AS " + query);
}

}  // namespace db::oracle
