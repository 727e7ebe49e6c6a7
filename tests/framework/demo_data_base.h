#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/db/database.h"
#include "tests/platform/core/scratch_folder.h"

namespace framework_test {

// "Data_Base" as the library's screens reach it: the ORACLE driver on a private copy of the
// small demo database, connected as the user DEMO. Server routines may be given other bodies
// before connecting, to make the database misbehave on purpose.
class DemoDataBase {
  public:
    explicit DemoDataBase(const std::map<std::string, std::string>& routineBodies = {});

    void run(const std::string& sql);
    long long count(const std::string& table);

  private:
    // Declared first, so that it goes after the connection to it.
    core::test::ScratchFolder folder_{"framework-demo"};
    std::unique_ptr<db::Database> database_;
};

}  // namespace framework_test
