#pragma once

#include <filesystem>

namespace erpdb {

// A folder built beside where it is going and moved there only once it is complete: a failure
// on the way (a disk that fills, say) removes it and leaves the destination as it was, so that
// the next attempt starts afresh.
class StagingFolder {
  public:
    // A new, empty hidden folder next to `destination`, in the same file system.
    explicit StagingFolder(const std::filesystem::path& destination);
    // Removes the folder and what it holds unless it was moved.
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Puts what the folder holds at the destination: the folder itself, renamed in one step,
    // when the destination does not exist or is empty; else entry by entry, the entry `last`
    // after all others, so that it marks the destination complete.
    void moveInto(const std::filesystem::path& destination, const std::filesystem::path& last);

  private:
    std::filesystem::path path_;
    bool moved_ = false;
};

}  // namespace erpdb
