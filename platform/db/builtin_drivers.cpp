#include "platform/db/engine.h"
#include "platform/db/oracle_driver.h"
#include "platform/db/postgres_driver.h"
#include "platform/db/sqlite_driver.h"

namespace db {

void registerBuiltinDrivers(Engine& engine) {
    engine.registerDriver("SQLITE", std::make_shared<SqliteDriver>());
    engine.registerDriver(
        "POSTGRESQL", std::make_shared<PostgresDriver>(std::make_shared<PlainPostgresDialect>()));
    // The ERP's statements are Oracle SQL: this driver runs them on a database folder or a
    // PostgreSQL server.
    engine.registerDriver("ORACLE", std::make_shared<OracleDriver>());
}

}  // namespace db
