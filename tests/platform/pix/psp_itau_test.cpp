#include <gtest/gtest.h>

#include <regex>

#include "platform/pix/endpoint.h"
#include "platform/pix/itau.h"
#include "tests/platform/pix/psp_itau_fixture.h"

namespace {

using PspItauTest = testing_pix::PspItauFixture;

const testing_tls::TestCertificates& pki() {
    return testing_pix::testPki();
}

TEST_F(PspItauTest, SandboxSpeaksWithoutClientCertificateAndWithTheSandboxToken) {
    client.Ambiente = pix::ambTeste;
    ASSERT_TRUE(createCharge("TX0001"));
    EXPECT_EQ(psp.epCob().CobCompleta.status, pix::stcATIVA);
    ASSERT_TRUE(psp.epCob().ConsultarCobrancaImediata("TX0001"));
    EXPECT_EQ(psp.epCob().CobCompleta.valorOriginal, 150000);

    const auto requests = bank.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].path, "/api/jwt");
    EXPECT_EQ(requests[1].method, "PUT");
    EXPECT_EQ(requests[1].path, "/sandboxapi/pix_recebimentos_ext_v2/v2/cob/TX0001");
    const std::regex bracedGuid(R"(\{[0-9A-F-]{36}\})");
    for (const auto& r : requests) {
        EXPECT_TRUE(r.clientCommonName.empty()) << r.path;
        EXPECT_TRUE(std::regex_match(r.headers.at("x-correlationid"), bracedGuid));
    }
    EXPECT_EQ(requests[2].headers.at("x-sandbox-token"), bank.tokenToIssue);
    EXPECT_EQ(requests[0].headers.count("x-sandbox-token"), 0u);
}

TEST_F(PspItauTest, ProductionPresentsTheClientCertificateEverywhere) {
    client.Ambiente = pix::ambProducao;
    psp.xCorrelationID = "corr-1";
    ASSERT_TRUE(createCharge("TX0002"));
    const auto requests = bank.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/as/token.oauth2");
    EXPECT_EQ(requests[1].path, "/pix_recebimentos/v2/cob/TX0002");
    for (const auto& r : requests) {
        EXPECT_EQ(r.clientCommonName, pki().clientCommonName) << r.path;
        EXPECT_EQ(r.headers.at("x-correlationid"), "corr-1");
        EXPECT_EQ(r.headers.count("x-sandbox-token"), 0u);
    }
}

TEST_F(PspItauTest, ProductionWithoutCertificateIsRefusedByTheBank) {
    client.Ambiente = pix::ambProducao;
    psp.credentials().setArquivoCertificado("");
    psp.credentials().setArquivoChavePrivada("");
    try {
        createCharge("TX0003");
        FAIL() << "no error";
    } catch (const pix::PixException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Erro HTTP: 403, Metodo: POST, URL: https://" + bank.host() + "/as/token.oauth2");
    }
}

TEST_F(PspItauTest, WrongCredentialsRaiseTheHttpError) {
    psp.setClientSecret("outro");
    EXPECT_FALSE(psp.autenticado());
    EXPECT_THROW(createCharge("TX0004"), pix::PixException);
}

TEST_F(PspItauTest, ANewSecretDropsTheAuthentication) {
    ASSERT_TRUE(createCharge("TX0005"));
    EXPECT_TRUE(psp.autenticado());
    psp.setClientSecret(bank.clientSecret);  // the same value: nothing changes
    EXPECT_TRUE(psp.autenticado());
    psp.setClientSecret("novo");
    EXPECT_FALSE(psp.autenticado());
    psp.setClientID("novo-id");
    EXPECT_FALSE(psp.autenticado());
}

TEST_F(PspItauTest, SandboxStatusCodeGoesAsQueryParameter) {
    psp.SandboxStatusCode = "201";
    ASSERT_TRUE(createCharge("TX0006"));
    const auto requests = bank.requestsTo("/cob/");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].query.at("status_code"), "201");
}

TEST_F(PspItauTest, DueDateChargesAreCreatedAndRevised) {
    auto& cobv = psp.epCobV();
    cobv.CobVSolicitada.chave = psp.ChavePIX();
    cobv.CobVSolicitada.dataDeVencimento = core::DateTime::fromDate(2030, 1, 31);
    cobv.CobVSolicitada.valorOriginal = 990000;
    ASSERT_TRUE(cobv.CriarCobranca("TXV001"));
    EXPECT_EQ(cobv.CobVCompleta.txid, "TXV001");
    EXPECT_EQ(bank.cobv("TXV001")["calendario"]["dataDeVencimento"], "2030-01-31");

    cobv.CobVRevisada.status = pix::stcREMOVIDA_PELO_USUARIO_RECEBEDOR;
    ASSERT_TRUE(cobv.RevisarCobranca("TXV001"));
    EXPECT_EQ(cobv.CobVCompleta.status, pix::stcREMOVIDA_PELO_USUARIO_RECEBEDOR);
    EXPECT_EQ(bank.cobv("TXV001")["status"], "REMOVIDA_PELO_USUARIO_RECEBEDOR");

    EXPECT_FALSE(cobv.RevisarCobranca("NAOEXISTE"));
    EXPECT_EQ(cobv.problema().status, 404);
    EXPECT_EQ(cobv.problema().title, "CobVNaoEncontrada");
    ASSERT_EQ(cobv.problema().violacoes.size(), 1u);
    EXPECT_EQ(cobv.problema().violacoes[0].propriedade, "txid");
}

TEST_F(PspItauTest, ANegativeAmountNeverLeaves) {
    psp.epCob().CobSolicitada.chave = psp.ChavePIX();
    psp.epCob().CobSolicitada.valorOriginal = -50000;
    try {
        psp.epCob().CriarCobrancaImediata("TXNEG1");
        FAIL() << "sent";
    } catch (const pix::PixException& e) {
        EXPECT_STREQ(e.what(), "Valor negativo na cobrança: valor.original = -5.00");
    }

    struct Case {
        const char* name;
        void (*change)(pix::CobVSolicitada&);
        const char* message;
    };
    const Case cases[] = {
        {"original", [](pix::CobVSolicitada& c) { c.valorOriginal = -1000000; },
         "Valor negativo na cobrança: valor.original = -100.00"},
        {"fine",
         [](pix::CobVSolicitada& c) {
             c.multa = {2, -20000};
         },
         "Valor negativo na cobrança: valor.multa.valorPerc = -2.00"},
        {"interest",
         [](pix::CobVSolicitada& c) {
             c.juros = {2, -100};
         },
         "Valor negativo na cobrança: valor.juros.valorPerc = -0.01"},
        {"fixed-date discount",
         [](pix::CobVSolicitada& c) {
             c.desconto.modalidade = 1;
             c.desconto.descontoDataFixa = {{core::DateTime::fromDate(2030, 1, 31), -50000}};
         },
         "Valor negativo na cobrança: valor.desconto.descontoDataFixa.valorPerc = -5.00"},
    };
    for (const Case& c : cases) {
        pix::CobVSolicitada cob;
        cob.chave = psp.ChavePIX();
        cob.valorOriginal = 990000;
        c.change(cob);
        psp.epCobV().CobVSolicitada = cob;
        try {
            psp.epCobV().CriarCobranca("TXNEG2");
            ADD_FAILURE() << c.name << ": sent";
        } catch (const pix::PixException& e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
    }
    EXPECT_TRUE(bank.requests().empty());  // not even a token was asked for
    EXPECT_EQ(log.back(),
              "PixException: Valor negativo na cobrança: "
              "valor.desconto.descontoDataFixa.valorPerc = -5.00");
}

TEST(PspItauHosts, AHostSettingNamesAServerAndNothingElse) {
    for (const char* host : {"http://x", "https://banco.test", "banco.test/api", "user@banco.test",
                             "banco.test:porta", " banco.test"}) {
        pix::PixClient client;
        pix::PspItau psp;
        psp.Hosts.portalHost = host;
        client.setPSP(&psp);
        try {
            psp.epCob().ConsultarCobrancaImediata("TX");
            ADD_FAILURE() << host << " accepted";
        } catch (const pix::PixException& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("Endereço do PSP inválido em ERP_PIX_ITAU_PORTAL_HOST: \"") +
                          host +
                          "\" (informe só o nome do servidor, com a porta se preciso, sem "
                          "https:// nem caminho)");
        }
    }
    for (const char* host : {"banco.test", "127.0.0.1:8443", "[::1]:443", "api-pix.banco.test"}) {
        const pix::ItauHosts hosts{"", "", host, ""};
        EXPECT_EQ(pix::itau::tokenUrl(pix::ambTeste, hosts),
                  std::string("https://") + host + "/api/jwt");
    }
}

TEST(PspItauHosts, AMissingHostIsAConfigurationError) {
    pix::PixClient client;
    pix::PspItau psp;
    client.setPSP(&psp);
    try {
        psp.epCob().ConsultarCobrancaImediata("TX");
        FAIL() << "no error";
    } catch (const pix::PixException& e) {
        EXPECT_STREQ(e.what(), "Endereço do PSP não configurado: ERP_PIX_ITAU_PORTAL_HOST");
    }
}

TEST(PspItauHosts, TheUrlsFollowTheEnvironment) {
    const pix::ItauHosts hosts{"token.test", "api.test", "portal.test", ""};
    EXPECT_EQ(pix::itau::baseUrl(pix::ambProducao, hosts), "https://api.test/pix_recebimentos/v2");
    EXPECT_EQ(pix::itau::baseUrl(pix::ambPreProducao, hosts),
              "https://portal.test/sandboxapi/pix_recebimentos_ext_v2/v2");
    EXPECT_EQ(pix::itau::tokenUrl(pix::ambProducao, hosts), "https://token.test/as/token.oauth2");
    EXPECT_EQ(pix::itau::tokenUrl(pix::ambTeste, hosts), "https://portal.test/api/jwt");
    EXPECT_TRUE(pix::itau::usesClientCertificate(pix::ambProducao, "https://x/cob"));
    EXPECT_FALSE(pix::itau::usesClientCertificate(
        pix::ambProducao, "https://x/seguranca/v1/certificado/solicitacao"));
    EXPECT_FALSE(pix::itau::usesClientCertificate(pix::ambPreProducao, "https://x/cob"));
    EXPECT_EQ(pix::itau::tokenRequestBody("id 1", "s&e=c"),
              "grant_type=client_credentials&client_id=id%201&client_secret=s%26e%3Dc");
}

}  // namespace
