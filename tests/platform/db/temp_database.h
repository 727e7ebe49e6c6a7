#pragma once

#include <filesystem>
#include <string>

#include "platform/db/param_list.h"
#include "tests/platform/core/scratch_folder.h"

namespace db::testing {

// A database folder in a scratch folder of the test's own, removed at the end of the test.
// Each schema is a file NAME.db created with the given SQL.
class TempDatabase {
  public:
    void addSchema(const std::string& name, const std::string& sql);
    const std::filesystem::path& folder() const { return folder_.path(); }
    ParamList params(const std::string& user = "tester") const;

  private:
    core::test::ScratchFolder folder_{"erpdb-test"};
};

}  // namespace db::testing
