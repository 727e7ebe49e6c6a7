#pragma once

#include <memory>

#include "platform/db/connection.h"
#include "platform/db/sqlite_dialect.h"

namespace db {

// Opens a database folder with SQLite: every NAME.db file in the folder "SERVER NAME" is
// attached under the schema name NAME. The connection's user is "USER NAME". With a dialect,
// every statement is translated before SQLite sees it.
class SqliteDriver : public Driver {
  public:
    explicit SqliteDriver(std::shared_ptr<SqliteDialect> dialect = nullptr);
    std::unique_ptr<Connection> connect(const ParamList& params) override;

  private:
    std::shared_ptr<SqliteDialect> dialect_;
};

}  // namespace db
