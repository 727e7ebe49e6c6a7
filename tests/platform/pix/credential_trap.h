#pragma once

#include <httplib.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/http/test_https_server.h"

namespace testing_pix {

// A server where a redirect might lead: over TLS (another port of the loopback, another
// origin) or over plain http. It answers everything with a charge that looks real, and keeps
// what reached it, so that a test can tell whether a token or a secret left the bank.
class CredentialTrap {
  public:
    enum class Scheme { Https, Http };

    CredentialTrap(const testing_tls::TestCertificates& pki, Scheme scheme);
    ~CredentialTrap();
    CredentialTrap(const CredentialTrap&) = delete;
    CredentialTrap& operator=(const CredentialTrap&) = delete;

    std::string origin() const;

    struct Visit {
        std::string method;
        std::string path;
        std::string authorization;
        std::string sandboxToken;
        std::string body;
    };
    std::vector<Visit> visits() const;
    // Visits that carried a bearer token, a sandbox token or a client secret.
    std::vector<Visit> visitsWithCredentials() const;

  private:
    void record(const httplib::Request& request, httplib::Response& response);

    std::unique_ptr<testing_tls::TestHttpsServer> https_;
    httplib::Server http_;
    std::thread httpThread_;
    int httpPort_ = 0;
    mutable std::mutex mutex_;
    std::vector<Visit> visits_;
};

}  // namespace testing_pix
