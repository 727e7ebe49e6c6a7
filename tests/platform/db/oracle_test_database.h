#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "tests/platform/db/temp_database.h"

namespace db::testing {

// A small database folder opened through the ORACLE driver: schema S with tables T (people),
// A, B and C (a chain for outer joins) and a SYS catalogue with a few routines, a view, a
// server clock on time and a role whose password is "SENHA123".
class OracleTestDatabase {
  public:
    explicit OracleTestDatabase(const std::string& user = "tester");
    ~OracleTestDatabase();

    // A new connection to the same folder (its own per-connection state).
    std::unique_ptr<Database> connect(const std::string& user = "tester");

    // The rows of a query as text: columns joined by "|", rows by ";", null as "<null>",
    // numbers with "." and no trailing zeros, dates "YYYY-MM-DD HH:MM:SS".
    std::string rows(const std::string& sql, Database* on = nullptr);
    std::int64_t execute(const std::string& sql, Database* on = nullptr);
    // The message of the error the statement raises; "no error" when it runs.
    std::string errorOf(const std::string& sql);
    std::unique_ptr<Query> query(const std::string& sql, Database* on = nullptr);

  private:
    TempDatabase folder_;
    std::unique_ptr<Database> database_;
    int connections_ = 0;
};

// Each row's columns joined by "|", rendered as rows() does.
std::vector<std::string> rowLines(Query& query);
std::string rowsText(Query& query);

}  // namespace db::testing
