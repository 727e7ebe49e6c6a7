#pragma once

#include <memory>

#include "platform/db/connection.h"
#include "platform/db/postgres_dialect.h"

namespace db {

// Opens connections to a PostgreSQL server: "SERVER NAME" is a connection URI
// ("postgresql://host:port/database?..."), "USER NAME" and "PASSWORD" the login (a password may
// also come from libpq's own sources: a password file, PGPASSWORD). Statements go through the
// dialect; a connection that broke is opened again by the next statement, with the session
// state the dialect keeps (an enabled role, package variables).
class PostgresDriver : public Driver {
  public:
    explicit PostgresDriver(std::shared_ptr<PostgresDialect> dialect);
    std::unique_ptr<Connection> connect(const ParamList& params) override;

  private:
    std::shared_ptr<PostgresDialect> dialect_;
};

}  // namespace db
