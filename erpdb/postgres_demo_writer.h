#pragma once

#include <map>
#include <string>

#include "erpdb/demo_writer.h"

namespace db::postgres {
class PgConnection;
}

namespace erpdb {

// Writes the demo's rows into a database on a server: each table's rows are gathered in COPY's
// text form and sent in one COPY when the writer is flushed.
class PostgresDemoWriter : public DemoWriter {
  public:
    explicit PostgresDemoWriter(db::postgres::PgConnection& connection)
        : connection_(connection) {}

    void insert(const std::string& table, const std::vector<Value>& values) override;
    // Sends every table's rows; raises DatabaseError naming the table the server refused.
    void flush();

  private:
    db::postgres::PgConnection& connection_;
    std::map<std::string, std::string> rows_;
};

}  // namespace erpdb
