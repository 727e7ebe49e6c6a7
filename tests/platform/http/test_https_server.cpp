#include "tests/platform/http/test_https_server.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <chrono>
#include <stdexcept>

#include "tests/platform/http/accept_loop.h"

namespace testing_tls {

TestHttpsServer::TestHttpsServer(const TestCertificates& pki, ClientCertificate mode) {
    server_ = std::make_unique<httplib::SSLServer>([&pki, mode](SSL_CTX& ctx) {
        if (SSL_CTX_use_certificate_chain_file(&ctx, pki.serverCertificateFile.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(&ctx, pki.serverKeyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
            return false;
        }
        if (mode != ClientCertificate::NotAsked) {
            SSL_CTX_load_verify_locations(&ctx, pki.caFile.c_str(), nullptr);
            SSL_CTX_set_client_CA_list(&ctx, SSL_load_client_CA_file(pki.caFile.c_str()));
            int verify = SSL_VERIFY_PEER;
            if (mode == ClientCertificate::Required) {
                verify |= SSL_VERIFY_FAIL_IF_NO_PEER_CERT;
            }
            SSL_CTX_set_verify(&ctx, verify, nullptr);
        }
        return true;
    });
    if (!server_->is_valid()) {
        throw std::runtime_error("test HTTPS server: invalid TLS setup");
    }
}

void TestHttpsServer::start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        throw std::runtime_error("test HTTPS server: cannot bind");
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() before the accept loop runs would leave the loop waiting for ever.
    http_test::awaitAcceptLoop(*server_);
}

TestHttpsServer::~TestHttpsServer() {
    server_->stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::string TestHttpsServer::clientCommonName(const httplib::Request& request) {
    if (request.ssl == nullptr) {
        return {};
    }
    X509* peer = SSL_get1_peer_certificate(request.ssl);
    if (peer == nullptr) {
        return {};
    }
    char name[256] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(peer), NID_commonName, name, sizeof name);
    X509_free(peer);
    return name;
}

}  // namespace testing_tls
