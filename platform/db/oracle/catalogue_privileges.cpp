#include "platform/db/oracle/catalogue_privileges.h"

#include <sqlite3.h>
#include <strings.h>

#include "platform/db/database_error.h"

namespace db::oracle {
namespace {

bool isSystemTable(const char* table, const char* database) {
    if (!database)
        return false;
    if (strcasecmp(database, "SYS") == 0)
        return true;
    return strcasecmp(database, "temp") == 0 && table && strcasecmp(table, "DUAL") == 0;
}

int authorize(void*, int action, const char* first, const char*, const char* database,
              const char*) {
    switch (action) {
        case SQLITE_SELECT:
        case SQLITE_READ:
        case SQLITE_FUNCTION:
        case SQLITE_RECURSIVE:
        case SQLITE_TRANSACTION:
        case SQLITE_SAVEPOINT:
            return SQLITE_OK;
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
        case SQLITE_DELETE:
            return isSystemTable(first, database) ? SQLITE_DENY : SQLITE_OK;
        default:
            return SQLITE_DENY;
    }
}

}  // namespace

void restrictToOrdinarySession(sqlite3* connection) {
    if (sqlite3_set_authorizer(connection, authorize, nullptr) != SQLITE_OK) {
        throw DatabaseError(std::string("Cannot restrict the session: ") +
                            sqlite3_errmsg(connection));
    }
}

}  // namespace db::oracle
