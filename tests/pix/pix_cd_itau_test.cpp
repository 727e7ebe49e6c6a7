#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "pix/pix_cd_loc.h"
#include "pix/pix_cd_psp_itau.h"
#include "platform/pix/answer.h"
#include "platform/pix/brcode.h"
#include "platform/pix/endpoint.h"
#include "tests/platform/pix/fake_itau_bank.h"

namespace {

using testing_pix::FakeItauBank;
using testing_tls::TestCertificates;

const TestCertificates& pki() {
    static const TestCertificates certificates;
    return certificates;
}

// Subject and digest name of a PEM certificate request, read back with OpenSSL.
std::pair<std::string, std::string> describeCsr(const std::string& pem) {
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    X509_REQ* csr = PEM_read_bio_X509_REQ(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (csr == nullptr) {
        return {};
    }
    char subject[512] = {};
    X509_NAME_oneline(X509_REQ_get_subject_name(csr), subject, sizeof subject);
    int digest = NID_undef;
    OBJ_find_sigid_algs(X509_REQ_get_signature_nid(csr), &digest, nullptr);
    const bool signatureOk = X509_REQ_verify(csr, X509_REQ_get0_pubkey(csr)) == 1;
    X509_REQ_free(csr);
    return {subject, signatureOk ? OBJ_nid2sn(digest) : "bad signature"};
}

class PixCDItauTest : public ::testing::Test {
  protected:
    PixCDItauTest() : bank(pki()) {
        bank.connect(psp, pki());
        pixLoc.QuandoGravarLog = [this](const std::string& line, bool&) { log.push_back(line); };
        pixLoc.setPSP(&psp);
    }

    void fillReceiver() {
        pixLoc.recebedor().setNome("Empresa Exemplo");
        pixLoc.recebedor().setCidade("Sao Paulo");
        pixLoc.recebedor().setUF("SP");
        pixLoc.dadosAutomacao().NomeAplicacao = "ERP";
    }

    std::vector<std::string> log;
    FakeItauBank bank;
    TPixCDLoc pixLoc;
    TPixCDPSPItau psp;
};

TEST_F(PixCDItauTest, CreatesALocationWithTheDefaultBodyAndItsQrCode) {
    fillReceiver();
    ASSERT_TRUE(psp.epLoc().CriarLocation("TXNAOENVIADO"));
    const auto posts = bank.requestsTo("/loc");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].body, "{\"tipoCob\" : \"cob\"}");
    EXPECT_EQ(posts[0].headers.at("content-type"), "application/json");
    EXPECT_EQ(posts[0].body.find("TXNAOENVIADO"), std::string::npos);

    const TPixLocCompleta& loc = psp.epLoc().LocCompleta;
    EXPECT_GT(loc.id, 0);
    EXPECT_EQ(loc.tipoCob, "cob");
    EXPECT_EQ(loc.location, "pix.banco.test/qr/v2/loc-" + std::to_string(loc.id));
    EXPECT_TRUE(pix::crcMatches(psp.epLoc().CopiaECola));
    EXPECT_NE(psp.epLoc().CopiaECola.find(loc.location), std::string::npos);
    EXPECT_NE(std::find(log.begin(), log.end(), "CriarLocation( TXNAOENVIADO )"), log.end());

    psp.epLoc().LocSolicitada.tipoCob = "cobv";
    ASSERT_TRUE(psp.epLoc().CriarLocation(""));
    EXPECT_EQ(bank.requestsTo("/loc").back().body, R"({"tipoCob":"cobv"})");
    EXPECT_EQ(psp.epLoc().LocCompleta.tipoCob, "cobv");
}

TEST_F(PixCDItauTest, WithoutReceiverTheLocationHasNoQrCode) {
    ASSERT_TRUE(psp.epLoc().CriarLocation(""));
    EXPECT_TRUE(psp.epLoc().CopiaECola.empty());
}

TEST_F(PixCDItauTest, QueriesLocations) {
    EXPECT_FALSE(psp.epLoc().ConsultarLocation(""));
    EXPECT_TRUE(bank.requests().empty());  // not even a token

    ASSERT_TRUE(psp.epLoc().CriarLocation(""));
    const std::int64_t id = psp.epLoc().LocCompleta.id;
    ASSERT_TRUE(psp.epLoc().ConsultarLocation(std::to_string(id)));
    EXPECT_EQ(psp.epLoc().LocCompleta.id, id);
    EXPECT_EQ(bank.requests().back().path,
              "/sandboxapi/pix_recebimentos_ext_v2/v2/loc/" + std::to_string(id));

    EXPECT_FALSE(psp.epLoc().ConsultarLocation("999999"));
    EXPECT_EQ(psp.epLoc().problema().status, 404);
    EXPECT_EQ(psp.epLoc().problema().detail, "location não encontrada");
    EXPECT_EQ(psp.epLoc().LocCompleta.id, 0);  // cleared at the start of the call
}

TEST_F(PixCDItauTest, ALocationThatDoesNotFitIsRefused) {
    struct Case {
        const char* body;
        const char* message;
    };
    const Case cases[] = {
        {R"({"id":"7","location":"pix.banco.test/qr/7"})",
         "Resposta inválida do PSP: id deveria ser um inteiro de 0 a 9223372036854775807 "
         "(recebido: \"7\")"},
        {R"({"id":7,"txid":null})",
         "Resposta inválida do PSP: txid deveria ser um texto "
         "(recebido: null)"},
        {"<html>Created</html>", "Resposta inválida do PSP: o corpo não é um objeto JSON"},
    };
    for (const Case& c : cases) {
        bank.answerNormally();
        bank.answerWith("/loc", [&c](const httplib::Request&, httplib::Response& res) {
            res.status = 201;
            res.set_content(c.body, "application/json");
        });
        try {
            psp.epLoc().CriarLocation("");
            ADD_FAILURE() << c.body << ": accepted";
        } catch (const pix::InvalidAnswer& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(log.back(), std::string("InvalidAnswer: ") + c.message);
    }
}

TEST_F(PixCDItauTest, CertificateRequestNeedsEveryProperty) {
    struct Case {
        const char* missing;
        std::function<void(TPixCDLoc&, TPixCDPSPItau&)> clear;
    };
    const Case cases[] = {
        {"ClientID", [](TPixCDLoc&, TPixCDPSPItau& p) { p.setClientID(""); }},
        {"PixCD.Recebedor.Nome", [](TPixCDLoc& c, TPixCDPSPItau&) { c.recebedor().setNome(""); }},
        {"PixCD.Recebedor.Cidade",
         [](TPixCDLoc& c, TPixCDPSPItau&) { c.recebedor().setCidade(""); }},
        {"PixCD.Recebedor.UF", [](TPixCDLoc& c, TPixCDPSPItau&) { c.recebedor().setUF(""); }},
        {"PixCD.DadosAutomacao.NomeAplicacao",
         [](TPixCDLoc& c, TPixCDPSPItau&) { c.dadosAutomacao().NomeAplicacao.clear(); }},
    };
    for (const Case& c : cases) {
        fillReceiver();
        psp.setClientID(bank.clientId);
        c.clear(pixLoc, psp);
        try {
            psp.GerarCertificadoCSR();
            ADD_FAILURE() << c.missing << ": no error";
        } catch (const pix::PixException& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("Propriedade ") + c.missing + " não atribuida");
        }
    }
}

TEST_F(PixCDItauTest, CertificateRequestIsSignedWithSha512) {
    fillReceiver();
    const auto [subject, digest] = describeCsr(psp.GerarCertificadoCSR());
    EXPECT_EQ(subject, "/CN=client-id-123/O=Empresa Exemplo/OU=ERP/L=Sao Paulo/ST=SP/C=BR");
    EXPECT_EQ(digest, "SHA512");
}

TEST_F(PixCDItauTest, ThePrivateKeyComesFromFileTextOrTheHost) {
    fillReceiver();
    std::ifstream in(pki().clientKeyFile);
    std::stringstream pem;
    pem << in.rdbuf();

    psp.credentials().setChavePrivada(pem.str());
    EXPECT_EQ(describeCsr(psp.GerarCertificadoCSR()).second, "SHA512");

    psp.credentials().setChavePrivada("");
    TPixCDCredencial asked = credPFX;
    psp.QuandoNecessitarCredenciais = [&](TPixCDCredencial kind, std::string& text) {
        asked = kind;
        text = pem.str();
    };
    EXPECT_EQ(describeCsr(psp.GerarCertificadoCSR()).second, "SHA512");
    EXPECT_EQ(asked, credChavePrivada);

    psp.QuandoNecessitarCredenciais = nullptr;
    EXPECT_THROW(psp.GerarCertificadoCSR(), pix::PixException);
}

TEST_F(PixCDItauTest, RequestsTheCertificateInProductionWithTheTemporaryToken) {
    fillReceiver();
    pixLoc.Ambiente = pix::ambProducao;
    EXPECT_EQ(psp.SolicitarCertificado("token-temporario"), bank.signedCertificate);
    const auto requests = bank.requests();
    ASSERT_EQ(requests.size(), 1u);  // no authentication in production
    EXPECT_EQ(requests[0].path, "/seguranca/v1/certificado/solicitacao");
    EXPECT_EQ(requests[0].headers.at("authorization"), "Bearer token-temporario");
    EXPECT_EQ(requests[0].headers.at("content-type"), "text/plain");
    EXPECT_TRUE(requests[0].clientCommonName.empty());
    EXPECT_EQ(bank.lastCsrDigest(), "SHA512");
}

TEST_F(PixCDItauTest, RequestsTheCertificateInTheSandboxAfterAuthenticating) {
    fillReceiver();
    EXPECT_EQ(psp.SolicitarCertificado("  "), bank.signedCertificate);
    const auto requests = bank.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/api/jwt");
    EXPECT_EQ(requests[1].path, "/sandboxapi/seguranca/v1/certificado/solicitacao");
    EXPECT_EQ(requests[1].headers.at("authorization"), "Bearer " + bank.tokenToIssue);
}

TEST_F(PixCDItauTest, RenewsTheCertificateOverMutualTls) {
    fillReceiver();
    pixLoc.Ambiente = pix::ambProducao;
    EXPECT_EQ(psp.RenovarCertificado(), bank.signedCertificate);
    const auto renewals = bank.requestsTo("/renovacao");
    ASSERT_EQ(renewals.size(), 1u);
    EXPECT_EQ(renewals[0].path, "/seguranca/v1/certificado/renovacao");
    EXPECT_EQ(renewals[0].clientCommonName, pki().clientCommonName);
    EXPECT_EQ(renewals[0].headers.at("authorization"), "Bearer " + bank.tokenToIssue);

    psp.credentials().setArquivoCertificado("");
    psp.credentials().setArquivoChavePrivada("");
    psp.clearAuthentication();
    EXPECT_THROW(psp.RenovarCertificado(), pix::PixException);  // the bank wants the certificate
}

TEST_F(PixCDItauTest, APfxWithItsPasswordAuthenticatesInProduction) {
    pixLoc.Ambiente = pix::ambProducao;
    psp.credentials().setPFX(pki().clientPfx);
    psp.credentials().setPFXSenha(pki().clientPfxPassword);
    ASSERT_TRUE(psp.epLoc().CriarLocation(""));
    for (const auto& r : bank.requests()) {
        EXPECT_EQ(r.clientCommonName, pki().clientCommonName) << r.path;
    }
}

// The level-4 log of everything the client does holds no secret.
TEST_F(PixCDItauTest, NoSecretReachesTheLogAtLevelFour) {
    const auto logFile = pki().folder() / "pix-full-flow.log";
    pixLoc.ArqLOG = logFile.string();
    pixLoc.NivelLog = 4;
    pixLoc.QuandoGravarLog = nullptr;
    fillReceiver();

    std::ifstream in(pki().clientKeyFile);
    std::stringstream keyPem;
    keyPem << in.rdbuf();

    // Sandbox: token, locations, certificate request.
    ASSERT_TRUE(psp.epLoc().CriarLocation("TX1"));
    ASSERT_TRUE(psp.epLoc().ConsultarLocation(std::to_string(psp.epLoc().LocCompleta.id)));
    psp.SolicitarCertificado("token-temporario-secreto");
    // Production with key and certificate as PEM text, then with a PFX.
    pixLoc.Ambiente = pix::ambProducao;
    psp.clearAuthentication();
    psp.credentials().setChavePrivada(keyPem.str());
    psp.credentials().setCertificado(pki().clientCertificatePem);
    ASSERT_TRUE(psp.epLoc().CriarLocation("TX2"));
    psp.RenovarCertificado();
    psp.credentials().setPFX(pki().clientPfx);
    psp.credentials().setPFXSenha(pki().clientPfxPassword);
    psp.setClientSecret("segredo-trocado-QWE");  // drops the authentication
    bank.clientSecret = "segredo-trocado-QWE";
    ASSERT_TRUE(psp.epLoc().CriarLocation("TX3"));
    // A failing token request logs its error, still without secrets.
    psp.setClientSecret("segredo-errado-ASD");
    EXPECT_THROW(psp.epLoc().CriarLocation("TX4"), pix::PixException);

    std::ifstream logIn(logFile);
    std::stringstream logText;
    logText << logIn.rdbuf();
    const std::string text = logText.str();
    ASSERT_NE(text.find("Autenticar"), std::string::npos);
    ASSERT_NE(text.find("TransmitirHttp( POST"), std::string::npos);
    ASSERT_NE(text.find("Resp.Header"), std::string::npos);  // level 4 was on
    ASSERT_NE(text.find("  TLS: "), std::string::npos);

    std::vector<std::string> secrets = {bank.tokenToIssue,        bank.refreshTokenToIssue,
                                        "segredo-do-cliente-XYZ", "segredo-trocado-QWE",
                                        "segredo-errado-ASD",     "token-temporario-secreto",
                                        pki().clientPfxPassword,  "novo-segredo-do-banco-777",
                                        "client_secret",          "access_token"};
    // Every Base64 line of the private key.
    std::istringstream keyLines(keyPem.str());
    for (std::string line; std::getline(keyLines, line);) {
        if (line.find("-----") == std::string::npos && line.size() > 16) {
            secrets.push_back(line);
        }
    }
    secrets.push_back(pki().clientPfx.substr(pki().clientPfx.size() / 2, 24));
    for (const std::string& secret : secrets) {
        EXPECT_EQ(text.find(secret), std::string::npos) << "secret in log: " << secret;
    }
}

}  // namespace
