#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "apps/host/host_options.h"
#include "apps/host/host_session.h"
#include "apps/host/library_loader.h"
#include "tests/erpdb/demo_folder.h"
#include "tests/platform/core/fixed_clock.h"

namespace host_test {

// A host as the ERP's client is one: its own copy of the demo database with the latest orders
// invoiced today, its own connection with the session rows written, and the library loaded
// with dlopen and driven through its three entry points only.
class HostFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the database's server clock run `seconds` ahead of this machine (before connect).
    void setServerClockAhead(double seconds);
    // Changes a schema file of the folder directly, as a database administrator would.
    void runOnSchemaFile(const std::string& schema, const std::string& sql);
    // Opens the host's connection and writes its session rows.
    void connect(HostOptions options = {});
    // The same on another database: a folder or a server's URI.
    void connectTo(const std::string& database, HostOptions options);
    void load();
    // LibExit, then dlclose.
    void unload();

    void dbSync();
    void showModal();
    void showModeless();

    void runOnHost(const std::string& sql);
    std::string textOnHost(const std::string& sql);
    void writeSessionRow(const std::string& name, const std::string& value, int order);
    std::vector<std::string> sessionRowNames();

    core::test::FixedClock clock_;  // first: the demo is dated by it
    erpdb_test::ScratchDemoFolder folder_;
    std::optional<HostSession> session_;
    std::optional<LibraryLoader> library_;
};

}  // namespace host_test
