#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "tests/platform/core/scratch_folder.h"

namespace differential {

// The two engines the library runs on.
enum class Engine { Folder, Server };
const char* nameOf(Engine engine);
// The engine's name as a test's name may hold it.
const char* testNameOf(Engine engine);

// The small demo made twice with one seed, in a database folder and in a database of the test
// run's private PostgreSQL server, with the orders moved to the same day; once per test program.
class DemoPair {
  public:
    static DemoPair& instance();

    // The settings file of an engine's demo, as the library reads it.
    const std::filesystem::path& settingsFile(Engine engine) const;
    // One setting of that file ("SERVER NAME", "ROLE PASSWORD"); empty when it has none.
    std::string setting(Engine engine, const std::string& name) const;
    // The server's database that holds the demo.
    const std::string& serverDatabase() const { return serverDatabase_; }

  private:
    DemoPair();
    core::test::ScratchFolder root_{"differential"};
    std::filesystem::path folderSettings_;
    std::filesystem::path serverSettings_;
    std::string serverDatabase_;
};

// The day the demo's latest invoicing falls on: today.
core::DateTime demoDay();

// "Data_Base" as the library's code reaches it, on one engine's demo as one user, after the
// statements the host runs when it connects (role, language, company), through the driver
// the host names (a test may register one of its own). Closed with the object.
class LibrarySession {
  public:
    LibrarySession(Engine engine, const std::string& user,
                   const std::string& driverName = "ORACLE");
    ~LibrarySession();
    LibrarySession(const LibrarySession&) = delete;
    LibrarySession& operator=(const LibrarySession&) = delete;

  private:
    std::unique_ptr<db::Database> database_;
};

// The rows of an open query as text, one string per row: cells joined by "|", NULL as
// "<null>", numbers in their shortest exact form, dates "YYYY-MM-DD HH:MM:SS". The first
// entry is the header (the column names).
std::vector<std::string> rowsOf(db::Query& query);

// The rows, header first, of `sql` with the parameters `bind` sets, on "Data_Base".
std::vector<std::string> run(const std::string& sql,
                             const std::function<void(db::Query&)>& bind = {});

}  // namespace differential
