#include <gtest/gtest.h>

#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/core/clock.h"
#include "platform/pix/endpoint.h"
#include "platform/pix/psp.h"
#include "tests/platform/core/fixed_clock.h"
#include "tests/platform/http/test_https_server.h"
#include "tests/platform/pix/credential_trap.h"

namespace {

using nlohmann::json;
using testing_tls::ClientCertificate;
using testing_tls::TestCertificates;
using testing_tls::TestHttpsServer;

const TestCertificates& pki() {
    static const TestCertificates certificates;
    return certificates;
}

// A PSP whose API lives at "<origin>/api/" and whose token service at "<origin>/token".
class ScriptedPsp : public pix::Psp {
  public:
    std::string origin;
    std::string ObterURLAmbiente(pix::TipoAmbiente) override { return origin + "/api//"; }
    void Autenticar() override {
        AutenticarComFormulario(origin + "/token",
                                "grant_type=client_credentials&client_secret=S3CR3T");
    }
    const char* className() const override { return "ScriptedPsp"; }
};

struct Hit {
    std::string method;
    std::string path;
    std::string body;
    std::string authorization;
    std::string acceptEncoding;
    std::string contentType;
};

const char* kCharge = R"({"txid":"tx1","status":"ATIVA","valor":{"original":"1.00"},
                          "loc":{"id":7,"location":"pix.banco.test/qr/7"}})";

class PspEngineTest : public ::testing::Test {
  protected:
    PspEngineTest() : server(pki(), ClientCertificate::NotAsked) {
        auto& s = server.server();
        s.Post("/token", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            std::lock_guard lock(mutex);
            res.status = tokenStatus;
            res.set_content(json{{"access_token", tokenText}, {"expires_in", expiresIn}}.dump(),
                            "application/json");
        });
        const auto charge = [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.status = req.method == "GET" ? 200 : 201;
            res.set_content(kCharge, "application/json");
        };
        s.Get(R"(/api/cob/(\w+))", charge);
        s.Put(R"(/api/cob/(\w+))", charge);
        const auto final = [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.status = 201;
            res.set_content(kCharge, "application/json");
        };
        s.Get("/final", final);
        s.Post("/final", final);
        s.Put("/final", final);
        for (int code : {301, 302, 303, 307}) {
            const auto redirect = [this, code](const httplib::Request& req,
                                               httplib::Response& res) {
                record(req);
                res.status = code;
                res.set_header("Location", "/final");
            };
            s.Post("/redirect/" + std::to_string(code), redirect);
            s.Put("/redirect/" + std::to_string(code), redirect);
        }
        s.Get("/slow-loop", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            res.status = 302;
            res.set_header("Location", "/slow-loop");
        });
        s.Get("/loop", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.status = 302;
            res.set_header("Location", "/loop");
        });
        s.Get("/not-json", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.status = 502;
            res.set_content("<html>Bad Gateway</html>", "application/octet-stream");
        });
        s.Get("/problem", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.status = 400;
            res.set_content(
                R"({"title":"Cobrança inválida","status":400,"detail":"valor negativo"})",
                "application/json");
        });
        s.Get("/unauthorised", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.status = 401;
        });
        s.Get("/fake-gzip", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_header("Content-Encoding", "gzip");
            res.set_content(kCharge, "application/octet-stream");
        });
        server.start();

        psp.origin = server.origin();
        psp.ArqCA = pki().caFile;
        client.setPSP(&psp);
        client.NivelLog = 4;
        client.QuandoGravarLog = [this](const std::string& line, bool& handled) {
            log.push_back(line);
            handled = true;
        };
    }

    void record(const httplib::Request& req) {
        std::lock_guard lock(mutex);
        hits.push_back({req.method, req.path, req.body, req.get_header_value("Authorization"),
                        req.get_header_value("Accept-Encoding"),
                        req.get_header_value("Content-Type")});
    }

    std::vector<Hit> hitsCopy() {
        std::lock_guard lock(mutex);
        return hits;
    }

    // Sends the next endpoint call to `path` on the server instead of the computed URL.
    void divertTo(const std::string& path, const std::string& method = "") {
        psp.QuandoAcessarEndPoint = [this, path, method](const std::string&, std::string& url,
                                                         std::string& m) {
            computedUrls.push_back(url);
            url = server.origin() + path;
            if (!method.empty()) {
                m = method;
            }
        };
    }

    // Declared before the components, whose destruction still logs.
    std::vector<std::string> log;
    std::vector<std::string> computedUrls;
    std::mutex mutex;
    std::vector<Hit> hits;
    int tokenStatus = 200;
    std::string tokenText = "tok-abc";
    int expiresIn = 3600;
    TestHttpsServer server;
    pix::PixClient client;
    ScriptedPsp psp;
};

TEST_F(PspEngineTest, AuthenticatesOnceAndSendsTheTokenFirst) {
    ASSERT_TRUE(psp.epCob().ConsultarCobrancaImediata("tx1"));
    ASSERT_TRUE(psp.epCob().ConsultarCobrancaImediata("tx1"));
    const auto seen = hitsCopy();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].path, "/token");
    EXPECT_EQ(seen[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[1].authorization, "Bearer tok-abc");
    EXPECT_EQ(seen[1].acceptEncoding, "gzip, compress, deflate");
    EXPECT_EQ(psp.epCob().CobCompleta.txid, "tx1");
    EXPECT_TRUE(psp.autenticado());
    EXPECT_GT(psp.validadeToken(), core::Clock::now());
    EXPECT_EQ(std::count(log.begin(), log.end(), "Autenticar"), 1);
    EXPECT_NE(std::find(log.begin(), log.end(), "  ResultCode:200"), log.end());
}

TEST_F(PspEngineTest, BuildsTheUrlWithEncodedParameters) {
    divertTo("/api/cob/tx1");
    psp.epCob().ConsultarCobrancaImediata("a b/c", 3);
    ASSERT_EQ(computedUrls.size(), 1u);
    EXPECT_EQ(computedUrls[0], server.origin() + "/api/cob/a%20b%2Fc?revisao=3");
}

TEST_F(PspEngineTest, RedirectsFollowTheMethodRules) {
    struct Case {
        const char* method;
        int code;
        const char* expectedMethod;
    };
    const Case cases[] = {
        {"POST", 303, "GET"}, {"PUT", 303, "GET"}, {"POST", 302, "GET"},  {"POST", 301, "GET"},
        {"PUT", 302, "PUT"},  {"PUT", 301, "PUT"}, {"POST", 307, "POST"},
    };
    psp.VerificarAutenticacao();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.code));
        {
            std::lock_guard lock(mutex);
            hits.clear();
        }
        divertTo("/redirect/" + std::to_string(c.code), c.method);
        psp.epCob().CobSolicitada.chave = "k";
        EXPECT_TRUE(psp.epCob().CriarCobrancaImediata("tx1"));
        const auto seen = hitsCopy();
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[1].path, "/final");
        EXPECT_EQ(seen[1].method, c.expectedMethod);
        if (std::string(c.expectedMethod) != "GET") {
            EXPECT_EQ(seen[1].body, seen[0].body);  // the first request's body goes again
            EXPECT_EQ(seen[1].contentType, "application/json");
        }
        EXPECT_EQ(seen[1].authorization, "Bearer tok-abc");
    }
}

TEST_F(PspEngineTest, ARedirectLoopEndsWithTheTwelfthAnswer) {
    divertTo("/loop");
    EXPECT_FALSE(psp.epCob().ConsultarCobrancaImediata("tx1"));
    const auto seen = hitsCopy();
    EXPECT_EQ(
        std::count_if(seen.begin(), seen.end(), [](const Hit& h) { return h.path == "/loop"; }),
        12);
    EXPECT_EQ(psp.epCob().problema().status, 302);
    EXPECT_NE(std::find(log.begin(), log.end(), "  Redirect: 11"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "  Redirect: 12"), log.end());
}

TEST_F(PspEngineTest, TheTimeLimitHoldsForTheWholeRedirectChain) {
    psp.VerificarAutenticacao();
    client.TimeOut = 1000;  // each hop takes 400 ms: twelve would take almost five seconds
    divertTo("/slow-loop");
    EXPECT_THROW(psp.epCob().ConsultarCobrancaImediata("tx1"), std::runtime_error);
    const auto seen = hitsCopy();
    EXPECT_LE(std::count_if(seen.begin(), seen.end(),
                            [](const Hit& h) { return h.path == "/slow-loop"; }),
              4);
}

TEST_F(PspEngineTest, DecompressesRealGzipAndKeepsAPlainBodyUnderAGzipHeader) {
    divertTo("/fake-gzip");
    ASSERT_TRUE(psp.epCob().ConsultarCobrancaImediata("tx1"));
    EXPECT_EQ(psp.epCob().CobCompleta.txid, "tx1");
}

TEST_F(PspEngineTest, FillsTheProblemObjectOnFailure) {
    divertTo("/not-json");
    EXPECT_FALSE(psp.epCob().ConsultarCobrancaImediata("tx1"));
    EXPECT_EQ(psp.epCob().problema().status, 502);
    EXPECT_EQ(psp.epCob().problema().title, "Bad Gateway");
    EXPECT_EQ(psp.epCob().problema().detail, "<html>Bad Gateway</html>");

    divertTo("/problem");
    EXPECT_FALSE(psp.epCob().ConsultarCobrancaImediata("tx1"));
    EXPECT_EQ(psp.epCob().problema().title, "Cobrança inválida");
    EXPECT_EQ(psp.epCob().problema().detail, "valor negativo");
    EXPECT_TRUE(psp.autenticado());
}

TEST_F(PspEngineTest, AnUnauthorisedAnswerMakesTheNextCallAuthenticateAgain) {
    divertTo("/unauthorised");
    EXPECT_FALSE(psp.epCob().ConsultarCobrancaImediata("tx1"));
    EXPECT_FALSE(psp.autenticado());
    psp.QuandoAcessarEndPoint = nullptr;
    EXPECT_TRUE(psp.epCob().ConsultarCobrancaImediata("tx1"));
    const auto seen = hitsCopy();
    EXPECT_EQ(
        std::count_if(seen.begin(), seen.end(), [](const Hit& h) { return h.path == "/token"; }),
        2);
}

TEST_F(PspEngineTest, TokenAnswersThatAreNotATokenRaise) {
    tokenText = "";
    try {
        psp.epCob().ConsultarCobrancaImediata("tx1");
        FAIL() << "no error";
    } catch (const pix::PixException& e) {
        EXPECT_STREQ(e.what(), "Erro de Autenticação");
    }
    EXPECT_FALSE(psp.autenticado());
    EXPECT_EQ(log.back(), "PixException: Erro de Autenticação");

    tokenText = "tok";
    tokenStatus = 403;
    try {
        psp.epCob().ConsultarCobrancaImediata("tx1");
        FAIL() << "no error";
    } catch (const pix::PixException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Erro HTTP: 403, Metodo: POST, URL: " + server.origin() + "/token");
    }
}

TEST_F(PspEngineTest, TheHostMaySupplyTheTokenAndIsToldOfNewOnes) {
    core::test::FixedClock clock;
    psp.OnAntesAutenticar = [](std::string& token, core::DateTime& validade) {
        token = "host-token";
        validade = core::DateTime(core::Clock::now().days() + 1);
    };
    ASSERT_TRUE(psp.epCob().ConsultarCobrancaImediata("tx1"));
    auto seen = hitsCopy();
    ASSERT_EQ(seen.size(), 1u);  // no token request
    EXPECT_EQ(seen[0].authorization, "Bearer host-token");
    for (const std::string& line : log) {
        EXPECT_EQ(line.find("host-token"), std::string::npos) << line;
    }

    // An expired token is renewed before the call, and the host hears of the new one.
    std::string notified;
    psp.OnAntesAutenticar = nullptr;
    psp.OnDepoisAutenticar = [&](const std::string& token, core::DateTime) { notified = token; };
    psp.clearAuthentication();
    expiresIn = 1;
    ASSERT_TRUE(psp.epCob().ConsultarCobrancaImediata("tx1"));
    EXPECT_EQ(notified, "tok-abc");
    core::Clock::advance(1.5);
    tokenText = "tok-novo";
    ASSERT_TRUE(psp.epCob().ConsultarCobrancaImediata("tx1"));
    EXPECT_EQ(notified, "tok-novo");
    seen = hitsCopy();
    EXPECT_EQ(seen.back().authorization, "Bearer tok-novo");
}

TEST_F(PspEngineTest, EventsMayChangeTheExchange) {
    psp.QuandoTransmitirHttp = [](std::string&, std::string&, std::string&,
                                  http::Headers& headers) { headers.emplace_back("X-Extra", "1"); };
    psp.QuandoReceberRespostaEndPoint = [](const std::string& endpoint, const std::string&,
                                           const std::string&, int& code, std::string& body) {
        EXPECT_EQ(endpoint, "/cob");
        code = 200;
        body = R"({"txid":"trocado"})";
    };
    ASSERT_TRUE(psp.epCob().ConsultarCobrancaImediata("inexistente"));
    EXPECT_EQ(psp.epCob().CobCompleta.txid, "trocado");
}

TEST_F(PspEngineTest, TheTokenExchangeNeverReachesTheLog) {
    ASSERT_TRUE(psp.epCob().ConsultarCobrancaImediata("tx1"));
    ASSERT_FALSE(log.empty());
    for (const std::string& line : log) {
        EXPECT_EQ(line.find("tok-abc"), std::string::npos) << line;
        EXPECT_EQ(line.find("S3CR3T"), std::string::npos) << line;
    }
    EXPECT_NE(std::find(log.begin(), log.end(), "  Req.Header: Authorization: ***"), log.end());
}

// A PSP that never holds a token: its calls carry no credential.
class OpenPsp : public pix::Psp {
  public:
    std::string origin;
    std::string ObterURLAmbiente(pix::TipoAmbiente) override { return origin + "/api"; }
};

TEST(PspRedirectWithoutCredentials, MayLeadToAnotherOrigin) {
    testing_pix::CredentialTrap elsewhere(pki(), testing_pix::CredentialTrap::Scheme::Https);
    TestHttpsServer server(pki(), ClientCertificate::NotAsked);
    server.server().Get(R"(/api/cob/(\w+))", [&](const httplib::Request&, httplib::Response& res) {
        res.status = 302;
        res.set_header("Location", elsewhere.origin() + "/cob/tx1");
    });
    server.start();
    pix::PixClient client;
    OpenPsp psp;
    psp.origin = server.origin();
    psp.ArqCA = pki().caFile;
    client.setPSP(&psp);

    ASSERT_TRUE(psp.epCob().ConsultarCobrancaImediata("tx1"));
    EXPECT_EQ(psp.epCob().CobCompleta.txid, "FORJADA");
    ASSERT_EQ(elsewhere.visits().size(), 1u);
    EXPECT_EQ(elsewhere.visits()[0].path, "/cob/tx1");
    EXPECT_TRUE(elsewhere.visitsWithCredentials().empty());
}

TEST(PspErrors, NeedsALinkedClientAndABaseUrl) {
    pix::Psp psp;
    try {
        psp.PrepararHttp();
        FAIL() << "no error";
    } catch (const pix::PixException& e) {
        EXPECT_STREQ(e.what(), "Componente PSP não atribuido");
    }
    pix::PixClient client;
    client.setPSP(&psp);
    try {
        psp.epCob().ConsultarCobrancaImediata("tx1");
        FAIL() << "no error";
    } catch (const pix::PixException& e) {
        EXPECT_STREQ(e.what(), "Método ObterURLAmbiente não implementado na Classe Psp");
    }
    EXPECT_EQ(pix::scopesText(psp.Scopes), "cob.write cob.read pix.write pix.read");
}

}  // namespace
