#pragma once

#include <filesystem>
#include <string>

#include "tests/postgres/private_server.h"

namespace erpctl_test {

// A small demo database on the test run's private server, made as erpctl demo-db makes one,
// with its settings file in `folder`; dropped with the object.
class ServerDemo {
  public:
    ServerDemo(const std::filesystem::path& folder, const std::string& purpose);

    const std::filesystem::path& settings() const { return settings_; }
    // The settings' SERVER NAME: the database as the library's users reach it.
    std::string serverName() const;
    const std::string& databaseName() const { return scratch_.name(); }
    // The database as its administrator reaches it.
    std::string adminUri() const;
    // The orders it holds, counted by the administrator.
    std::string orderCount() const;

  private:
    pg_test::ScratchDatabase scratch_;
    std::filesystem::path settings_;
};

}  // namespace erpctl_test
