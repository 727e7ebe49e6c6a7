#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "apps/host/host_options.h"
#include "platform/db/database.h"

// Creates the demo database in `folder` unless it holds one already, and brings its latest
// invoicing day to today.
void ensureDemoDatabase(const std::filesystem::path& folder, std::ostream& out);

// The database a host run opens: --db, else the SERVER NAME of --settings; empty when neither
// names one (the demo database then).
std::string chosenDatabase(const HostOptions& options);

// The host's own connection to the ERP database (a folder or a PostgreSQL URI): opened as the
// user, with the role, the session's language settings and company, and the settings rows the
// library reads written. The library is pointed at the same settings file.
class HostSession {
  public:
    HostSession(const std::string& database, const HostOptions& options);

    void* handle() const { return database_.handle(); }

  private:
    void run(const std::string& sql);
    void writeSessionRows(const std::string& database, const HostOptions& options);

    db::Database database_{"ErpHost"};
};

// Runs the event loop until no window of the process is visible.
void runUntilScreensClose();
