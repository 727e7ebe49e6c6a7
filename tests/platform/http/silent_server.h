#pragma once

#include <string>

namespace testing_tls {

// A TCP port on 127.0.0.1 that takes connections and never says a word: the kernel completes
// each handshake from the listen queue and nothing ever reads or answers.
class SilentServer {
  public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int port() const { return port_; }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

  private:
    int socket_ = -1;
    int port_ = 0;
};

}  // namespace testing_tls
