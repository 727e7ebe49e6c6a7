#include "platform/db/oracle/catalogue_schemas.h"

#include <sqlite3.h>

#include <vector>

#include "platform/db/oracle/sqlite_statement.h"
#include "platform/db/schema_files.h"

namespace db::oracle {

bool catalogueNamesSchema(sqlite3* connection, const std::string& schema) {
    std::vector<std::string> texts;
    if (hasCatalogueTable(connection, "VIEWS"))
        texts.push_back("SELECT TEXT FROM SYS.VIEWS");
    if (hasCatalogueTable(connection, "ROUTINES"))
        texts.push_back("SELECT NAME || ' ' || BODY FROM SYS.ROUTINES");
    for (const std::string& sql : texts) {
        const StatementPtr stmt = prepareSingle(connection, sql);
        while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
            if (text && namesSchema(text, schema))
                return true;
        }
    }
    return false;
}

}  // namespace db::oracle
