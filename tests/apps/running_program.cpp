#include "tests/apps/running_program.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace apps_test {
namespace {

using Clock = std::chrono::steady_clock;

int pidfdOf(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

// Whether the process of `pidfd` ends within `milliseconds`.
bool endsWithin(int pidfd, int milliseconds) {
    pollfd probe{pidfd, POLLIN, 0};
    int ready;
    while ((ready = ::poll(&probe, 1, milliseconds)) < 0 && errno == EINTR) {
    }
    return ready > 0;
}

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

ProcessWatch::ProcessWatch(const std::vector<pid_t>& pids) {
    for (pid_t pid : pids) {
        const int fd = pidfdOf(pid);
        // A process that ended before it could be watched has ended: nothing to wait for.
        if (fd >= 0)
            watched_.emplace_back(pid, fd);
    }
}

ProcessWatch::~ProcessWatch() {
    for (const auto& [pid, fd] : watched_)
        ::close(fd);
}

::testing::AssertionResult ProcessWatch::allEnd(int milliseconds) const {
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    std::string running;
    for (const auto& [pid, fd] : watched_) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (!endsWithin(fd, static_cast<int>(std::max<std::int64_t>(0, left.count()))))
            running += " " + std::to_string(pid);
    }
    if (running.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "processes still running after " << milliseconds << " ms:" << running;
}

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::filesystem::path& folder)
    : outFile_(folder / "out.txt"), errFile_(folder / "err.txt") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    const int rc = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(rc));
    pidfd_ = pidfdOf(pid_);
}

RunningProgram::~RunningProgram() {
    if (!reaped_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (pidfd_ >= 0)
        ::close(pidfd_);
}

std::vector<pid_t> RunningProgram::children() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) +
                     "/children");
    std::vector<pid_t> pids;
    for (pid_t pid; in >> pid;)
        pids.push_back(pid);
    return pids;
}

::testing::AssertionResult RunningProgram::ends(int milliseconds) {
    if (!reaped_) {
        if (!endsWithin(pidfd_, milliseconds))
            return ::testing::AssertionFailure()
                   << "the program still runs after " << milliseconds << " ms";
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return ::testing::AssertionSuccess();
}

std::string RunningProgram::out() const {
    return fileText(outFile_);
}

std::string RunningProgram::err() const {
    return fileText(errFile_);
}

::testing::AssertionResult waitFor(const std::string& what, const std::function<bool()>& done,
                                   int milliseconds) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (Clock::now() >= deadline)
            return ::testing::AssertionFailure()
                   << "waited " << milliseconds << " ms for " << what << " in vain";
        // A short pause between checks of a condition that another process changes.
        ::poll(nullptr, 0, 10);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace apps_test
