#pragma once

#include <httplib.h>

#include <string>
#include <thread>

#include "tests/platform/http/test_certificates.h"

namespace testing_tls {

enum class ClientCertificate { NotAsked, Optional, Required };

// An HTTPS server on 127.0.0.1 and an ephemeral port, with the test PKI's server certificate.
// Register routes on server(), then start().
class TestHttpsServer {
  public:
    TestHttpsServer(const TestCertificates& pki, ClientCertificate mode);
    ~TestHttpsServer();
    TestHttpsServer(const TestHttpsServer&) = delete;
    TestHttpsServer& operator=(const TestHttpsServer&) = delete;

    httplib::Server& server() { return *server_; }
    void start();

    int port() const { return port_; }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string origin() const { return "https://" + host(); }

    // Common name of the client certificate presented with the request; empty when none.
    static std::string clientCommonName(const httplib::Request& request);

  private:
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace testing_tls
