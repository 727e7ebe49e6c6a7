#pragma once

#include <memory>

#include "platform/db/connection.h"

namespace db {

// The ERP's Oracle statements on the engine that SERVER NAME names: a PostgreSQL server by its
// URI ("postgresql://..."), else a database folder of the embedded engine.
class OracleDriver : public Driver {
  public:
    OracleDriver();
    std::unique_ptr<Connection> connect(const ParamList& params) override;

  private:
    std::shared_ptr<Driver> folder_;
    std::shared_ptr<Driver> server_;
};

}  // namespace db
