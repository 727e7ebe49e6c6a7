#include "tests/platform/pix/fake_itau_bank.h"

#include <openssl/bio.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "platform/core/ascii_case.h"

namespace testing_pix {

using nlohmann::json;

namespace {

void problem(httplib::Response& res, int status, const std::string& title,
             const std::string& detail) {
    res.status = status;
    res.set_content(
        json{{"type", "https://pix.bcb.gov.br/api/v2/error/" + title},
             {"title", title},
             {"status", status},
             {"detail", detail},
             {"violacoes",
              json::array({{{"razao", "motivo"}, {"propriedade", "txid"}, {"valor", "x"}}})}}
            .dump(),
        "application/problem+json");
}

}  // namespace

FakeItauBank::FakeItauBank(const testing_tls::TestCertificates& pki)
    : server_(pki, testing_tls::ClientCertificate::Optional) {
    addTokenRoute("/as/token.oauth2", true);
    addTokenRoute("/api/jwt", false);
    addApiRoutes("/pix_recebimentos/v2", true);
    addApiRoutes("/sandboxapi/pix_recebimentos_ext_v2/v2", false);
    addCertificateRoute("/seguranca/v1/certificado/solicitacao", true, false);
    addCertificateRoute("/seguranca/v1/certificado/renovacao", true, true);
    addCertificateRoute("/sandboxapi/seguranca/v1/certificado/solicitacao", false, false);
    addCertificateRoute("/sandboxapi/seguranca/v1/certificado/renovacao", false, false);
    server_.start();
}

void FakeItauBank::route(const char* method, const std::string& pattern, bool needsCertificate,
                         Handler handler) {
    auto wrapped = [this, needsCertificate, handler](const httplib::Request& req,
                                                     httplib::Response& res) {
        SeenRequest seen{req.method, req.path, {},
                         {},         req.body, testing_tls::TestHttpsServer::clientCommonName(req)};
        for (const auto& [name, value] : req.params) {
            seen.query[name] = value;
        }
        for (const auto& [name, value] : req.headers) {
            seen.headers[core::asciiLower(name)] = value;
        }
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(seen);
        }
        if (needsCertificate && seen.clientCommonName.empty()) {
            problem(res, 403, "Forbidden", "certificado de cliente exigido");
            return;
        }
        if (const Handler replacement = replacementFor(req.path)) {
            replacement(req, res);
            return;
        }
        handler(req, res);
    };
    const std::string m = method;
    if (m == "GET") {
        server_.server().Get(pattern, wrapped);
    } else if (m == "POST") {
        server_.server().Post(pattern, wrapped);
    } else if (m == "PUT") {
        server_.server().Put(pattern, wrapped);
    } else {
        server_.server().Patch(pattern, wrapped);
    }
}

bool FakeItauBank::authorised(const httplib::Request& request, bool sandbox) const {
    std::lock_guard lock(mutex_);
    if (request.get_header_value("Authorization") != "Bearer " + tokenToIssue) {
        return false;
    }
    return !sandbox || request.get_header_value("x-sandbox-token") == tokenToIssue;
}

void FakeItauBank::addTokenRoute(const std::string& path, bool production) {
    route("POST", path, production, [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        if (req.get_param_value("grant_type") != "client_credentials" ||
            req.get_param_value("client_id") != clientId ||
            req.get_param_value("client_secret") != clientSecret) {
            res.status = 401;
            res.set_content("{\"error\":\"invalid_client\"}", "application/json");
            return;
        }
        res.set_content(json{{"access_token", tokenToIssue},
                             {"token_type", "Bearer"},
                             {"expires_in", expiresIn},
                             {"refresh_token", refreshTokenToIssue}}
                            .dump(),
                        "application/json");
    });
}

json FakeItauBank::newCharge(const std::string& txid, const char* tipoCob,
                             const std::string& body) {
    json cob = json::parse(body);
    cob["txid"] = txid;
    cob["revisao"] = 0;
    cob["status"] = "ATIVA";
    cob["loc"] = newLocation(txid, tipoCob);
    cob["pixCopiaECola"] = sendCopiaECola ? "copia-e-cola-" + txid : "";
    return cob;
}

json FakeItauBank::newLocation(const std::string& txid, const char* tipoCob) {
    const std::int64_t id = nextLocationId_++;
    json loc = {{"id", id},
                {"location", "pix.banco.test/qr/v2/loc-" + std::to_string(id)},
                {"tipoCob", tipoCob},
                {"criacao", "2024-05-01T13:45:10.123Z"}};
    if (!txid.empty()) {
        loc["txid"] = txid;
    }
    locations_[id] = loc;
    return loc;
}

void FakeItauBank::addApiRoutes(const std::string& base, bool production) {
    const bool sandbox = !production;
    route("POST", base + "/loc", production,
          [this, sandbox](const httplib::Request& req, httplib::Response& res) {
              if (!authorised(req, sandbox)) {
                  return problem(res, 401, "Unauthorized", "token inválido");
              }
              const json body = json::parse(req.body, nullptr, false);
              std::lock_guard lock(mutex_);
              const std::string tipo = body.is_object() ? body.value("tipoCob", "") : "";
              res.status = 201;
              res.set_content(newLocation("", tipo == "cobv" ? "cobv" : "cob").dump(),
                              "application/json");
          });
    route("GET", base + R"(/loc/(\d+))", production,
          [this, sandbox](const httplib::Request& req, httplib::Response& res) {
              if (!authorised(req, sandbox)) {
                  return problem(res, 401, "Unauthorized", "token inválido");
              }
              std::lock_guard lock(mutex_);
              const auto found = locations_.find(std::stoll(req.matches[1]));
              if (found == locations_.end()) {
                  return problem(res, 404, "NaoEncontrado", "location não encontrada");
              }
              res.set_content(found->second.dump(), "application/json");
          });
    route("PUT", base + R"(/cob/(\w+))", production,
          [this, sandbox](const httplib::Request& req, httplib::Response& res) {
              if (!authorised(req, sandbox)) {
                  return problem(res, 401, "Unauthorized", "token inválido");
              }
              const std::string txid = req.matches[1];
              std::lock_guard lock(mutex_);
              json cob = newCharge(txid, "cob", req.body);
              cob["location"] = cob["loc"]["location"];
              cob["calendario"]["criacao"] = "2024-05-01T13:45:10.123Z";
              cobs_[txid] = cob;
              res.status = 201;
              res.set_content(cob.dump(), "application/json");
          });
    route("GET", base + R"(/cob/(\w+))", production,
          [this, sandbox](const httplib::Request& req, httplib::Response& res) {
              if (!authorised(req, sandbox)) {
                  return problem(res, 401, "Unauthorized", "token inválido");
              }
              std::lock_guard lock(mutex_);
              const auto found = cobs_.find(req.matches[1]);
              if (found == cobs_.end()) {
                  return problem(res, 404, "CobNaoEncontrado", "cobrança não encontrada");
              }
              res.set_content(found->second.dump(), "application/json");
          });
    route("PUT", base + R"(/cobv/(\w+))", production,
          [this, sandbox](const httplib::Request& req, httplib::Response& res) {
              if (!authorised(req, sandbox)) {
                  return problem(res, 401, "Unauthorized", "token inválido");
              }
              const std::string txid = req.matches[1];
              std::lock_guard lock(mutex_);
              const json cob = newCharge(txid, "cobv", req.body);
              cobvs_[txid] = cob;
              res.status = 201;
              res.set_content(cob.dump(), "application/json");
          });
    route("PATCH", base + R"(/cobv/(\w+))", production,
          [this, sandbox](const httplib::Request& req, httplib::Response& res) {
              if (!authorised(req, sandbox)) {
                  return problem(res, 401, "Unauthorized", "token inválido");
              }
              const json revision = json::parse(req.body);
              std::lock_guard lock(mutex_);
              const auto found = cobvs_.find(req.matches[1]);
              if (found == cobvs_.end()) {
                  return problem(res, 404, "CobVNaoEncontrada", "cobrança não encontrada");
              }
              found->second.merge_patch(revision);
              found->second["revisao"] = found->second["revisao"].get<int>() + 1;
              res.set_content(found->second.dump(), "application/json");
          });
}

void FakeItauBank::addCertificateRoute(const std::string& path, bool production,
                                       bool needsClientCertificate) {
    route("POST", path, production && needsClientCertificate,
          [this](const httplib::Request& req, httplib::Response& res) {
              const std::string authorization = req.get_header_value("Authorization");
              if (authorization.rfind("Bearer ", 0) != 0 || authorization.size() <= 7) {
                  res.status = 401;
                  return;
              }
              BIO* bio = BIO_new_mem_buf(req.body.data(), static_cast<int>(req.body.size()));
              X509_REQ* csr = PEM_read_bio_X509_REQ(bio, nullptr, nullptr, nullptr);
              BIO_free(bio);
              if (csr == nullptr || X509_REQ_verify(csr, X509_REQ_get0_pubkey(csr)) != 1) {
                  X509_REQ_free(csr);
                  res.status = 400;
                  res.set_content("pedido de certificado inválido", "text/plain");
                  return;
              }
              char subject[512] = {};
              X509_NAME_oneline(X509_REQ_get_subject_name(csr), subject, sizeof subject);
              int digest = NID_undef;
              OBJ_find_sigid_algs(X509_REQ_get_signature_nid(csr), &digest, nullptr);
              X509_REQ_free(csr);
              std::lock_guard lock(mutex_);
              lastCsrSubject_ = subject;
              lastCsrDigest_ = OBJ_nid2sn(digest);
              res.set_content(signedCertificate, "text/plain");
          });
}

void FakeItauBank::answerWith(const std::string& pathPart, Handler answer) {
    std::lock_guard lock(mutex_);
    replacements_.emplace_back(pathPart, std::move(answer));
}

void FakeItauBank::answerNormally() {
    std::lock_guard lock(mutex_);
    replacements_.clear();
}

FakeItauBank::Handler FakeItauBank::replacementFor(const std::string& path) const {
    std::lock_guard lock(mutex_);
    for (const auto& [pathPart, answer] : replacements_) {
        if (path.find(pathPart) != std::string::npos) {
            return answer;
        }
    }
    return nullptr;
}

std::vector<SeenRequest> FakeItauBank::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<SeenRequest> FakeItauBank::requestsTo(const std::string& pathPart) const {
    std::vector<SeenRequest> matching;
    for (const SeenRequest& r : requests()) {
        if (r.path.find(pathPart) != std::string::npos) {
            matching.push_back(r);
        }
    }
    return matching;
}

void FakeItauBank::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

void FakeItauBank::storeCob(const std::string& txid, const json& charge) {
    std::lock_guard lock(mutex_);
    cobs_[txid] = charge;
}

json FakeItauBank::cobv(const std::string& txid) const {
    std::lock_guard lock(mutex_);
    const auto found = cobvs_.find(txid);
    return found == cobvs_.end() ? json() : found->second;
}

std::string FakeItauBank::lastCsrSubject() const {
    std::lock_guard lock(mutex_);
    return lastCsrSubject_;
}

std::string FakeItauBank::lastCsrDigest() const {
    std::lock_guard lock(mutex_);
    return lastCsrDigest_;
}

}  // namespace testing_pix
