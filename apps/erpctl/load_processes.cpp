#include "apps/erpctl/load_processes.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <optional>
#include <sstream>

#include "platform/core/errors.h"

namespace {

// How long sessions told to end may take to finish the statement they run.
constexpr auto kGracePeriod = std::chrono::seconds(30);
constexpr int kPollMilliseconds = 200;

[[noreturn]] void failWith(const std::string& what) {
    throw core::Error(what + ": " + std::strerror(errno));
}

void closeFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// A line is written whole, in one write (lines are shorter than a pipe's atomic write), so a
// session killed between two lines leaves none cut short. A failed write ends the session: its
// reader is gone.
void writeLine(int fd, const std::string& line) {
    for (size_t at = 0; at < line.size();) {
        const ssize_t n = ::write(fd, line.data() + at, line.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ::_exit(1);
        at += static_cast<size_t>(n);
    }
}

// The session's end of the pipe that tells it to end: readable (closed) once the load's process
// closes its end or ends.
class PipeStop : public SessionStop {
  public:
    explicit PipeStop(int fd) : fd_(fd) {}
    bool waitUntil(LoadClock::time_point until) const override {
        for (;;) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(until - LoadClock::now());
            pollfd probe{fd_, POLLIN, 0};
            const int ready =
                ::poll(&probe, 1, static_cast<int>(std::max<std::int64_t>(0, left.count())));
            if (ready > 0)
                return true;
            if (ready == 0 && LoadClock::now() >= until)
                return false;
        }
    }

  private:
    int fd_;
};

}  // namespace

LoadProcesses::LoadProcesses(int sessions, const SessionBody& body) {
    int stop[2];
    if (::pipe(stop) != 0)
        failWith("Cannot make a pipe");
    stopReader_ = stop[0];
    stopWriter_ = stop[1];
    try {
        for (int n = 0; n < sessions; ++n)
            start(n, body);
    } catch (...) {
        tellToEnd();
        for (Child& c : children_)
            reap(c, true);
        closeFd(stopReader_);
        throw;
    }
}

LoadProcesses::~LoadProcesses() {
    tellToEnd();
    for (Child& c : children_)
        reap(c, true);
    closeFd(stopReader_);
}

void LoadProcesses::start(int number, const SessionBody& body) {
    int fds[2];
    if (::pipe(fds) != 0)
        failWith("Cannot make a pipe");
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        failWith("Cannot start a session");
    }
    if (pid == 0) {
        // Killed with the load's process, also when that is killed; it may have ended already.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
            ::_exit(1);
        ::close(fds[0]);
        ::close(stopWriter_);
        for (const Child& c : children_)
            ::close(c.fd);
        const PipeStop stop(stopReader_);
        const MeasurementSink record = [&](const std::string& line) { writeLine(fds[1], line); };
        try {
            body(number, stop, record);
        } catch (const std::exception& e) {
            record(std::string("error session ") + e.what() + "\n");
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    children_.push_back({pid, fds[0], {}});
}

void LoadProcesses::tellToEnd() {
    closeFd(stopWriter_);
}

void LoadProcesses::collect(const std::function<bool()>& goOn) {
    std::optional<LoadClock::time_point> killAt;
    for (;;) {
        std::vector<pollfd> fds;
        for (const Child& c : children_) {
            if (c.fd >= 0)
                fds.push_back({c.fd, POLLIN, 0});
        }
        if (fds.empty())
            break;
        ::poll(fds.data(), fds.size(), kPollMilliseconds);
        for (Child& c : children_) {
            for (const pollfd& p : fds) {
                if (p.fd == c.fd && p.revents != 0)
                    readFrom(c);
            }
        }
        if (!killAt && !goOn()) {
            tellToEnd();
            killAt = LoadClock::now() + kGracePeriod;
        }
        if (killAt && LoadClock::now() >= *killAt)
            break;
    }
    for (Child& c : children_)
        reap(c, c.fd >= 0);
}

void LoadProcesses::readFrom(Child& child) {
    char buffer[65536];
    const ssize_t n = ::read(child.fd, buffer, sizeof buffer);
    if (n > 0) {
        child.output.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
        closeFd(child.fd);
    }
}

// Waits for a session's process to end, killing it first when `kill`; a session that ended
// otherwise than by finishing counts as an error.
void LoadProcesses::reap(Child& child, bool kill) {
    if (child.pid < 0)
        return;
    if (kill)
        ::kill(child.pid, SIGKILL);
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    closeFd(child.fd);
    child.pid = -1;
    if (kill)
        child.output += "error session the session did not end when told and was killed\n";
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        child.output += "error session the session's process ended abnormally\n";
}

std::vector<std::string> LoadProcesses::measurements() const {
    std::vector<std::string> lines;
    for (const Child& c : children_) {
        std::istringstream in(c.output);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
    }
    return lines;
}
