#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "erpdb/demo_writer.h"

struct sqlite3;
struct sqlite3_stmt;

namespace erpdb {

// Writes a new ERP database folder: one SQLite file per schema, attached under its name on
// one connection so that rows of every schema go in with one transaction.
class SchemaWriter : public DemoWriter {
  public:
    // Raises core::Error when the folder already holds schema files.
    explicit SchemaWriter(const std::filesystem::path& folder);
    ~SchemaWriter() override;
    SchemaWriter(const SchemaWriter&) = delete;
    SchemaWriter& operator=(const SchemaWriter&) = delete;

    void execute(const std::string& sql);
    // INSERT INTO table VALUES (...), with one prepared statement per table.
    void insert(const std::string& table, const std::vector<Value>& values) override;
    void commit();

  private:
    [[noreturn]] void fail(const std::string& what);

    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> inserts_;
};

}  // namespace erpdb
