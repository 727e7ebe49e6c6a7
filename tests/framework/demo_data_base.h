#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/db/database.h"

namespace framework_test {

// "Data_Base" as the library's screens reach it: the ORACLE driver on a private copy of the
// small demo database, connected as the user DEMO. Server routines may be given other bodies
// before connecting, to make the database misbehave on purpose.
class DemoDataBase {
  public:
    explicit DemoDataBase(const std::map<std::string, std::string>& routineBodies = {});
    ~DemoDataBase();
    DemoDataBase(const DemoDataBase&) = delete;
    DemoDataBase& operator=(const DemoDataBase&) = delete;

    void run(const std::string& sql);
    long long count(const std::string& table);

  private:
    std::filesystem::path folder_;
    std::unique_ptr<db::Database> database_;
};

}  // namespace framework_test
