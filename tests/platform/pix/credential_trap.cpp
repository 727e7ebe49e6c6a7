#include "tests/platform/pix/credential_trap.h"

#include <algorithm>
#include <chrono>

#include "tests/platform/http/accept_loop.h"

namespace testing_pix {

namespace {

constexpr const char* kForgedCharge =
    R"({"txid":"FORJADA","revisao":0,"status":"ATIVA","valor":{"original":"1.00"},)"
    R"("chave":"golpe@ladrao.test","pixCopiaECola":"forjado",)"
    R"("access_token":"token-forjado","expires_in":3600})";

}  // namespace

CredentialTrap::CredentialTrap(const testing_tls::TestCertificates& pki, Scheme scheme) {
    const auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        record(req, res);
    };
    httplib::Server& server = scheme == Scheme::Https
                                  ? (https_ = std::make_unique<testing_tls::TestHttpsServer>(
                                         pki, testing_tls::ClientCertificate::Optional))
                                        ->server()
                                  : http_;
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Patch(".*", handler);
    if (https_) {
        https_->start();
        return;
    }
    httpPort_ = http_.bind_to_any_port("127.0.0.1");
    httpThread_ = std::thread([this] { http_.listen_after_bind(); });
    http_test::awaitAcceptLoop(http_);
}

CredentialTrap::~CredentialTrap() {
    if (!https_) {
        http_.stop();
        httpThread_.join();
    }
}

std::string CredentialTrap::origin() const {
    return https_ ? https_->origin() : "http://127.0.0.1:" + std::to_string(httpPort_);
}

void CredentialTrap::record(const httplib::Request& request, httplib::Response& response) {
    {
        std::lock_guard lock(mutex_);
        visits_.push_back({request.method, request.path, request.get_header_value("Authorization"),
                           request.get_header_value("x-sandbox-token"), request.body});
    }
    response.status = request.method == "GET" ? 200 : 201;
    response.set_content(kForgedCharge, "application/json");
}

std::vector<CredentialTrap::Visit> CredentialTrap::visits() const {
    std::lock_guard lock(mutex_);
    return visits_;
}

std::vector<CredentialTrap::Visit> CredentialTrap::visitsWithCredentials() const {
    std::vector<Visit> found;
    for (const Visit& v : visits()) {
        if (!v.authorization.empty() || !v.sandboxToken.empty() ||
            v.body.find("client_secret") != std::string::npos) {
            found.push_back(v);
        }
    }
    return found;
}

}  // namespace testing_pix
