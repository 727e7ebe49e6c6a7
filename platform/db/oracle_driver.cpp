/*
 * Picks a driver for each connection: the PostgreSQL driver with the Oracle-to-PostgreSQL dialect,
 * or the SQLite driver with the Oracle dialect, both built once when the OracleDriver is
 * constructed.
 */
#include "platform/db/oracle_driver.h"

#include "platform/db/oracle/oracle_dialect.h"
#include "platform/db/oracle/oracle_postgres_dialect.h"
#include "platform/db/postgres/server_uri.h"
#include "platform/db/postgres_driver.h"
#include "platform/db/sqlite_driver.h"

namespace db {

OracleDriver::OracleDriver()
    : folder_(std::make_shared<SqliteDriver>(std::make_shared<OracleDialect>())),
      server_(std::make_shared<PostgresDriver>(std::make_shared<OraclePostgresDialect>())) {}

std::unique_ptr<Connection> OracleDriver::connect(const ParamList& params) {
    // The chosen driver gets the whole parameter list unchanged, SERVER NAME included.
    const bool onServer = postgres::isServerUri(params.value("SERVER NAME").value_or(""));
    return (onServer ? server_ : folder_)->connect(params);
}

}  // namespace db
