#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace core::test {

// A fresh empty folder of the test's own, under the system's temporary directory, removed with
// all it holds when the object goes, whether the test passed, failed or threw. Two tests, or two
// test programs run side by side, never share one.
class ScratchFolder {
  public:
    // `prefix` names the folder's kind, for whoever finds one left behind by a crash.
    explicit ScratchFolder(std::string_view prefix = "erp-test");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }
    // The names of what the folder holds, in order.
    std::vector<std::string> fileNames() const;

  private:
    std::filesystem::path path_;
};

}  // namespace core::test
