#pragma once

#include <filesystem>
#include <string>

#include "platform/db/param_list.h"

namespace db::testing {

// A database folder in a fresh temporary directory, removed at the end of the test. Each
// schema is a file NAME.db created with the given SQL.
class TempDatabase {
  public:
    TempDatabase();
    ~TempDatabase();
    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;

    void addSchema(const std::string& name, const std::string& sql);
    const std::filesystem::path& folder() const { return folder_; }
    ParamList params(const std::string& user = "tester") const;

  private:
    std::filesystem::path folder_;
};

}  // namespace db::testing
