#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/variant.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "tests/platform/core/scratch_folder.h"

namespace erpdb_test {

// The small demo database, created once per test program in a temporary folder.
const std::filesystem::path& smallDemoFolder();

// A copy of the small demo database that a test may change, removed with the object.
class ScratchDemoFolder {
  public:
    ScratchDemoFolder();

    const std::filesystem::path& path() const { return folder_.path(); }

  private:
    core::test::ScratchFolder folder_{"erpdb-scratch"};
};

// Runs `sql` straight on the SQLite file of one schema of a demo folder, as a change made
// behind the ERP's back; an error fails the test.
void runOnSchemaFile(const std::filesystem::path& folder, const std::string& schema,
                     const std::string& sql);

// A connection to a demo folder through the ORACLE driver as one database user.
class DemoConnection {
  public:
    explicit DemoConnection(const std::string& user,
                            const std::filesystem::path& folder = smallDemoFolder());
    ~DemoConnection();

    const std::string& databaseName() const { return name_; }
    std::unique_ptr<db::Query> query(const std::string& sql);

  private:
    std::string name_;
    std::unique_ptr<db::Database> database_;
};

using Row = std::map<std::string, core::Variant>;

// Every row of an open query, by column name.
std::vector<Row> readRows(db::Query& query);

}  // namespace erpdb_test
