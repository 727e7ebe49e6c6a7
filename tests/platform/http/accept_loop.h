#pragma once

#include <chrono>
#include <stdexcept>
#include <thread>

namespace http_test {

// Waits until a cpp-httplib server's accept loop runs, which its listening thread starts: a stop
// that came before would leave that loop waiting for ever. Raises after `limit`.
template <class Server>
void awaitAcceptLoop(const Server& server, std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!server.is_running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("test server: its accept loop did not start");
        }
        std::this_thread::yield();
    }
}

}  // namespace http_test
