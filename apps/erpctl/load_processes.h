#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "apps/erpctl/load_session.h"

// The sessions of a load, each in a process of its own: a pipe carries what it measures back as
// it measures it, and one more pipe, which every session watches, tells them all to end. A
// session also ends when the load's process ends, however it ends (the kernel kills it), and
// none outlives the object: those still running then are killed and reaped.
class LoadProcesses {
  public:
    using SessionBody =
        std::function<void(int number, const SessionStop& stop, const MeasurementSink& record)>;

    LoadProcesses(int sessions, const SessionBody& body);
    ~LoadProcesses();
    LoadProcesses(const LoadProcesses&) = delete;
    LoadProcesses& operator=(const LoadProcesses&) = delete;

    // Reads what the sessions measure until every one has ended and been reaped, asking
    // `goOn` between reads, at least every 200 ms; once it answers false the sessions are told
    // to end, and those that have not within a grace period are killed.
    void collect(const std::function<bool()>& goOn);
    // Every line the sessions measured.
    std::vector<std::string> measurements() const;

  private:
    struct Child {
        pid_t pid = -1;
        int fd = -1;
        std::string output;
    };

    void start(int number, const SessionBody& body);
    void tellToEnd();
    void readFrom(Child& child);
    void reap(Child& child, bool kill);

    int stopWriter_ = -1;
    int stopReader_ = -1;
    std::vector<Child> children_;
};
