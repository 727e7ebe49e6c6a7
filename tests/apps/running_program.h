#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace apps_test {

// The processes of a set, watched from while they run until they end: each is held by a
// process file descriptor, so that a process that ends is never mistaken for a new one that
// took its number.
class ProcessWatch {
  public:
    explicit ProcessWatch(const std::vector<pid_t>& pids);
    ~ProcessWatch();
    ProcessWatch(const ProcessWatch&) = delete;
    ProcessWatch& operator=(const ProcessWatch&) = delete;

    size_t size() const { return watched_.size(); }
    // Whether every one has ended within `milliseconds` (0: at once); the failure names those
    // still running.
    ::testing::AssertionResult allEnd(int milliseconds) const;

  private:
    std::vector<std::pair<pid_t, int>> watched_;
};

// A built program started and left running, its standard output and error going to files in
// `folder`, for a test that acts while it runs. Killed and reaped with the object when it is
// still running then.
class RunningProgram {
  public:
    RunningProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::filesystem::path& folder);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    pid_t pid() const { return pid_; }
    // The processes it started that run now.
    std::vector<pid_t> children() const;
    // Waits at most `milliseconds` for it to end and reaps it; the failure says it still runs.
    ::testing::AssertionResult ends(int milliseconds);
    // Its exit code once it ended: -1 when a signal ended it.
    int exitCode() const { return exitCode_; }
    std::string out() const;
    std::string err() const;

  private:
    pid_t pid_ = -1;
    int pidfd_ = -1;
    int exitCode_ = -1;
    bool reaped_ = false;
    std::filesystem::path outFile_;
    std::filesystem::path errFile_;
};

// Checks `done` until it holds or `milliseconds` are up, whichever comes first; the failure
// names `what` was waited for.
::testing::AssertionResult waitFor(const std::string& what, const std::function<bool()>& done,
                                   int milliseconds = 30000);

}  // namespace apps_test
