#pragma once

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/platform/http/test_https_server.h"

namespace testing_pix {

// One request as the bank saw it.
struct SeenRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> query;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::string clientCommonName;  // empty: no client certificate
};

// Itaú's PIX API as this client uses it, on 127.0.0.1: token services (production and
// sandbox), "/loc", "/cob", "/cobv" under both base paths, and the certificate services.
// Production paths refuse a request without client certificate, like the bank does.
class FakeItauBank {
  public:
    explicit FakeItauBank(const testing_tls::TestCertificates& pki);

    std::string host() const { return server_.host(); }

    // Points an Itaú PSP, of either component family, at this bank with the credentials it
    // accepts and the test PKI's client certificate.
    template <class ItauPsp>
    void connect(ItauPsp& psp, const testing_tls::TestCertificates& pki) const {
        psp.Hosts = {host(), host(), host(), pki.caFile};
        psp.setClientID(clientId);
        psp.setClientSecret(clientSecret);
        psp.credentials().setArquivoCertificado(pki.clientCertificateFile);
        psp.credentials().setArquivoChavePrivada(pki.clientKeyFile);
    }

    // What the token services accept and hand out.
    std::string clientId = "client-id-123";
    std::string clientSecret = "segredo-do-cliente-XYZ";
    std::string tokenToIssue = "tok-9f8e7d6c5b4a";
    std::string refreshTokenToIssue = "refresh-1a2b3c";
    int expiresIn = 3600;
    std::string signedCertificate =
        "-----BEGIN CERTIFICATE-----\nMIIBcertificadoassinado\n-----END CERTIFICATE-----\n"
        "Secret: novo-segredo-do-banco-777\n";
    bool sendCopiaECola = true;

    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    // From now on, requests whose path contains `pathPart` get `answer` (a redirect, a silent
    // or oversized body, a malformed charge) in place of the bank's own; they are still
    // recorded, after the client-certificate check.
    void answerWith(const std::string& pathPart, Handler answer);
    void answerNormally();  // drops every handler put in place

    std::vector<SeenRequest> requests() const;
    std::vector<SeenRequest> requestsTo(const std::string& pathPart) const;
    void clearRequests();

    // A charge or location stored as if issued earlier.
    void storeCob(const std::string& txid, const nlohmann::json& charge);
    nlohmann::json cobv(const std::string& txid) const;

    // Subject and signature digest of the last certificate request received.
    std::string lastCsrSubject() const;
    std::string lastCsrDigest() const;

  private:
    // The handler a test put in place for this path, if any.
    Handler replacementFor(const std::string& path) const;
    void route(const char* method, const std::string& pattern, bool needsClientCertificate,
               Handler handler);
    bool authorised(const httplib::Request& request, bool sandbox) const;
    void addApiRoutes(const std::string& base, bool production);
    void addTokenRoute(const std::string& path, bool production);
    void addCertificateRoute(const std::string& path, bool production, bool needsClientCertificate);
    nlohmann::json newLocation(const std::string& txid, const char* tipoCob);
    // A charge as the bank answers its creation: the request with its txid, revision, status,
    // location and copy-and-paste text. Called with the bank's mutex held.
    nlohmann::json newCharge(const std::string& txid, const char* tipoCob, const std::string& body);

    mutable std::mutex mutex_;
    std::vector<SeenRequest> requests_;
    std::vector<std::pair<std::string, Handler>> replacements_;
    std::map<std::string, nlohmann::json> cobs_;
    std::map<std::string, nlohmann::json> cobvs_;
    std::map<std::int64_t, nlohmann::json> locations_;
    std::int64_t nextLocationId_ = 100;
    std::string lastCsrSubject_;
    std::string lastCsrDigest_;
    testing_tls::TestHttpsServer server_;
};

}  // namespace testing_pix
