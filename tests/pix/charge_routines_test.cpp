#include "pix/charge_routines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "platform/pix/brcode.h"
#include "tests/platform/pix/fake_itau_bank.h"

namespace {

using nlohmann::json;
using testing_pix::FakeItauBank;
using testing_tls::TestCertificates;

const TestCertificates& pki() {
    static const TestCertificates certificates;
    return certificates;
}

class ChargeRoutinesTest : public ::testing::Test {
  protected:
    ChargeRoutinesTest() : bank(pki()) {
        setenv("ERP_PIX_ITAU_TOKEN_HOST", bank.host().c_str(), 1);
        setenv("ERP_PIX_ITAU_API_HOST", bank.host().c_str(), 1);
        setenv("ERP_PIX_ITAU_PORTAL_HOST", bank.host().c_str(), 1);
        setenv("ERP_PIX_CA_FILE", pki().caFile.c_str(), 1);
        config.ChavePIX = "fulano@empresa.com.br";
        config.RecebedorNome = "Empresa Exemplo";
        config.RecebedorCEP = "01310-100";
        config.RecebedorCidade = "Sao Paulo";
        config.RecebedorUF = "SP";
        config.Ambiente = pix::ambTeste;
        config.TimeOut = 10000;
        config.CodigoBanco = 341;
        config.ClientID = bank.clientId;
        config.ClientSecret = bank.clientSecret;
        config.ArqChavePrivada = pki().clientKeyFile;
        config.ArqCertificado = pki().clientCertificateFile;
        cobranca.ValorOriginal = 150.0;
        cobranca.Vencimento = core::DateTime::fromDate(2030, 3, 15);
    }
    ~ChargeRoutinesTest() override {
        for (const char* name : {"ERP_PIX_ITAU_TOKEN_HOST", "ERP_PIX_ITAU_API_HOST",
                                 "ERP_PIX_ITAU_PORTAL_HOST", "ERP_PIX_CA_FILE"}) {
            unsetenv(name);
        }
    }

    json lastBodyTo(const std::string& path) {
        const auto requests = bank.requestsTo(path);
        return requests.empty() ? json() : json::parse(requests.back().body);
    }

    FakeItauBank bank;
    TConfiguracaoPix config;
    TCobranca cobranca;
};

void expectEmpty(const TDadosQrCode& dados) {
    EXPECT_EQ(dados.idLocation, "");
    EXPECT_EQ(dados.Location, "");
    EXPECT_EQ(dados.QrCode, "");
    EXPECT_EQ(dados.IdTX, "");
}

TEST_F(ChargeRoutinesTest, ConfiguresOnlyTheItauBankWithAPsp) {
    pix::PixClient pixCD;
    pix::PspItau pspCD;
    ASSERT_TRUE(ConfigurarPixCD(pixCD, pspCD, config));
    EXPECT_EQ(pixCD.PSP(), &pspCD);
    EXPECT_EQ(pspCD.ChavePIX(), "fulano@empresa.com.br");
    EXPECT_EQ(pspCD.credentials().ClientSecret(), bank.clientSecret);
    EXPECT_EQ(pspCD.credentials().ArquivoCertificado(), pki().clientCertificateFile);
    EXPECT_EQ(pspCD.Hosts.portalHost, bank.host());
    EXPECT_EQ(pixCD.recebedor().CEP(), "01310100");

    config.CodigoBanco = 1;
    config.Ambiente = pix::ambProducao;
    config.TimeOut = 1234;
    TPixCDLoc pixLoc;
    TPixCDPSPItau pspLoc;
    EXPECT_FALSE(ConfigurarPixLoc(pixLoc, pspLoc, config));
    EXPECT_EQ(pixLoc.PSP(), nullptr);
    EXPECT_EQ(pixLoc.recebedor().Nome(), "Empresa Exemplo");
    EXPECT_EQ(pixLoc.Ambiente, pix::ambProducao);
    EXPECT_EQ(pixLoc.TimeOut, 1234);
}

TEST_F(ChargeRoutinesTest, AnotherBankGivesEmptyResultsWithoutContactingAnything) {
    config.CodigoBanco = 237;
    cobranca.QR_TXID = "TX";
    cobranca.QR_IDLOCATION = "1";
    TDadosPagamento pagamento;
    pix::CobCompleta completa;
    EXPECT_FALSE(CancelarCobrancaPix(config, cobranca));
    EXPECT_FALSE(ConsultarPagamentoPix(config, cobranca, pagamento, completa));
    expectEmpty(ConsultarLocationPix(config, cobranca));
    expectEmpty(CriarCobrancaVencimentoPix(config, cobranca));
    expectEmpty(CriarCobrancaImediataPix(config, cobranca));
    expectEmpty(CriarLocationPix(config, cobranca));
    EXPECT_TRUE(bank.requests().empty());
}

TEST_F(ChargeRoutinesTest, CreatesADueDateChargeWithFineInterestAndDiscount) {
    cobranca.CompradorNome = "  Cliente Pagador ";
    cobranca.CompradorDocumento = "529.982.247-25";
    cobranca.DiasPagarAposVenc = 30;
    cobranca.ValorOriginal = 100.00005;  // 1000000.5 ten-thousandths: ties to even
    cobranca.MultaModaliade = 2;
    cobranca.MultaValorPerc = 2;
    cobranca.JurosModaliade = 2;
    cobranca.JurosValorPerc = 1;
    cobranca.DescontoModaliade = 1;
    cobranca.DescontoValorPerc = 5;
    const TDadosQrCode dados = CriarCobrancaVencimentoPix(config, cobranca);

    EXPECT_TRUE(std::regex_match(dados.IdTX, std::regex("[0-9A-F]{32}"))) << dados.IdTX;
    EXPECT_EQ(dados.QrCode, "copia-e-cola-" + dados.IdTX);
    EXPECT_FALSE(dados.Location.empty());
    EXPECT_EQ(dados.idLocation, std::to_string(bank.cobv(dados.IdTX)["loc"]["id"].get<int>()));

    const json sent = lastBodyTo("/cobv/");
    EXPECT_EQ(sent["chave"], "fulano@empresa.com.br");
    EXPECT_EQ(sent["calendario"]["dataDeVencimento"], "2030-03-15");
    EXPECT_EQ(sent["calendario"]["validadeAposVencimento"], 30);
    EXPECT_EQ(sent["devedor"], json::parse(R"({"cpf":"52998224725","nome":"Cliente Pagador"})"));
    EXPECT_EQ(sent["valor"]["original"], "100.00");
    EXPECT_EQ(sent["valor"]["multa"], json::parse(R"({"modalidade":2,"valorPerc":"2.00"})"));
    EXPECT_EQ(
        sent["valor"]["desconto"],
        json::parse(
            R"({"modalidade":1,"descontoDataFixa":[{"data":"2030-03-15","valorPerc":"5.00"}]})"));

    cobranca.DescontoModaliade = 3;
    cobranca.CompradorDocumento = "11.222.333/0001-81";
    CriarCobrancaVencimentoPix(config, cobranca);
    const json again = lastBodyTo("/cobv/");
    EXPECT_EQ(again["valor"]["desconto"], json::parse(R"({"modalidade":3,"valorPerc":"5.00"})"));
    EXPECT_EQ(again["devedor"]["cnpj"], "11222333000181");
}

TEST_F(ChargeRoutinesTest, WithoutCopyAndPasteTheQrCodeIsBuiltFromTheLocation) {
    bank.sendCopiaECola = false;
    const TDadosQrCode dados = CriarCobrancaVencimentoPix(config, cobranca);
    ASSERT_FALSE(dados.QrCode.empty());
    EXPECT_TRUE(pix::crcMatches(dados.QrCode));
    EXPECT_NE(dados.QrCode.find(dados.Location), std::string::npos);
}

TEST_F(ChargeRoutinesTest, ADebtorNameNeedsADocument) {
    cobranca.CompradorNome = "Sem Documento";
    cobranca.CompradorDocumento = "--";
    for (auto routine : {&CriarCobrancaVencimentoPix, &CriarCobrancaImediataPix}) {
        try {
            routine(config, cobranca);
            ADD_FAILURE() << "no error";
        } catch (const pix::PixException& e) {
            EXPECT_STREQ(
                e.what(),
                "Caso o Nome do Devedor seja Informado, é necessário informar CPF ou CNPJ");
        }
    }
    EXPECT_TRUE(bank.requestsTo("/cob").empty());

    cobranca.CompradorNome = "   ";
    EXPECT_TRUE(DevedorDaCobranca(cobranca).empty());
}

TEST_F(ChargeRoutinesTest, CreatesAnImmediateChargeOrReusesTheActiveOne) {
    cobranca.TempoExpiracao = 600;
    cobranca.AlterarValor = true;
    const TDadosQrCode created = CriarCobrancaImediataPix(config, cobranca);
    ASSERT_FALSE(created.IdTX.empty());
    EXPECT_EQ(created.QrCode, "copia-e-cola-" + created.IdTX);
    const json sent = lastBodyTo("/cob/");
    EXPECT_EQ(sent["calendario"]["expiracao"], 600);
    EXPECT_EQ(sent["valor"], json::parse(R"({"original":"150.00","modalidadeAlteracao":1})"));
    EXPECT_FALSE(sent.contains("devedor"));
    EXPECT_FALSE(sent.contains("solicitacaoPagador"));

    // The stored identifiers of an active charge give back its QR code, nothing created.
    bank.clearRequests();
    cobranca.QR_TXID = created.IdTX;
    cobranca.QR_IDLOCATION = created.idLocation;
    cobranca.QR_LOCATION = created.Location;
    const TDadosQrCode reused = CriarCobrancaImediataPix(config, cobranca);
    EXPECT_EQ(reused.IdTX, created.IdTX);
    EXPECT_EQ(reused.Location, created.Location);
    EXPECT_TRUE(pix::crcMatches(reused.QrCode));
    for (const auto& r : bank.requests()) {
        EXPECT_NE(r.method, "PUT") << r.path;
    }

    // A charge that is no longer active is replaced by a new one.
    bank.storeCob(created.IdTX, {{"txid", created.IdTX}, {"status", "CONCLUIDA"}});
    const TDadosQrCode replaced = CriarCobrancaImediataPix(config, cobranca);
    EXPECT_NE(replaced.IdTX, created.IdTX);
    EXPECT_EQ(replaced.QrCode, "copia-e-cola-" + replaced.IdTX);
}

TEST_F(ChargeRoutinesTest, QueriesThePayment) {
    TDadosPagamento pagamento;
    pix::CobCompleta completa;
    EXPECT_TRUE(ConsultarPagamentoPix(config, cobranca, pagamento, completa));  // no TxId
    EXPECT_TRUE(bank.requests().empty());

    bank.storeCob("PAGO1", json::parse(R"({"txid":"PAGO1","status":"CONCLUIDA",
        "valor":{"original":"37.50"},
        "pix":[{"endToEndId":"E0000000020240501","valor":"37.50","horario":"2024-05-01T14:00:00Z"},
               {"endToEndId":"E2","valor":"1.00","horario":"2024-05-02T14:00:00Z"}]})"));
    cobranca.QR_TXID = "PAGO1";
    ASSERT_TRUE(ConsultarPagamentoPix(config, cobranca, pagamento, completa));
    EXPECT_EQ(pagamento.Status, pix::stcCONCLUIDA);
    EXPECT_EQ(pagamento.endToEndId, "E0000000020240501");
    EXPECT_DOUBLE_EQ(pagamento.Valor, 37.5);
    EXPECT_EQ(pagamento.DataHora, pix::parseRfc3339("2024-05-01T14:00:00Z"));
    EXPECT_EQ(json::parse(pagamento.Retorno)["txid"], "PAGO1");
    EXPECT_EQ(completa.pix.size(), 2u);

    bank.storeCob("ABERTO", json::parse(R"({"txid":"ABERTO","status":"ATIVA",
        "pix":[{"endToEndId":"E9","valor":"5.00"}]})"));
    cobranca.QR_TXID = "ABERTO";
    ASSERT_TRUE(ConsultarPagamentoPix(config, cobranca, pagamento, completa));
    EXPECT_EQ(pagamento.Status, pix::stcATIVA);
    EXPECT_EQ(pagamento.Valor, 0);
    EXPECT_EQ(pagamento.endToEndId, "");

    cobranca.QR_TXID = "NAOEXISTE";
    EXPECT_FALSE(ConsultarPagamentoPix(config, cobranca, pagamento, completa));
    EXPECT_EQ(pagamento.Status, pix::stcNENHUM);
}

TEST_F(ChargeRoutinesTest, CancelsADueDateCharge) {
    EXPECT_TRUE(CancelarCobrancaPix(config, cobranca));  // nothing issued
    const TDadosQrCode dados = CriarCobrancaVencimentoPix(config, cobranca);
    cobranca.QR_TXID = dados.IdTX;
    ASSERT_TRUE(CancelarCobrancaPix(config, cobranca));
    EXPECT_EQ(bank.cobv(dados.IdTX)["status"], "REMOVIDA_PELO_USUARIO_RECEBEDOR");
    EXPECT_EQ(bank.requests().back().method, "PATCH");

    cobranca.QR_TXID = "NAOEXISTE";
    EXPECT_FALSE(CancelarCobrancaPix(config, cobranca));
}

TEST_F(ChargeRoutinesTest, CreatesAndQueriesLocations) {
    const TDadosQrCode created = CriarLocationPix(config, cobranca);
    ASSERT_FALSE(created.idLocation.empty());
    EXPECT_TRUE(pix::crcMatches(created.QrCode));
    EXPECT_NE(created.QrCode.find(created.Location), std::string::npos);

    cobranca.QR_IDLOCATION = created.idLocation;
    const TDadosQrCode queried = ConsultarLocationPix(config, cobranca);
    EXPECT_EQ(queried.idLocation, created.idLocation);
    EXPECT_EQ(queried.Location, created.Location);
    EXPECT_EQ(queried.QrCode, created.QrCode);

    cobranca.QR_IDLOCATION = "424242";
    expectEmpty(ConsultarLocationPix(config, cobranca));
    cobranca.QR_IDLOCATION = "";
    expectEmpty(ConsultarLocationPix(config, cobranca));
}

TEST_F(ChargeRoutinesTest, ProductionSendsTheConfiguredClientCertificate) {
    config.Ambiente = pix::ambProducao;
    const TDadosQrCode created = CriarLocationPix(config, cobranca);
    ASSERT_FALSE(created.idLocation.empty());
    const auto requests = bank.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/as/token.oauth2");
    EXPECT_EQ(requests[1].path, "/pix_recebimentos/v2/loc");
    for (const auto& r : requests) {
        EXPECT_EQ(r.clientCommonName, pki().clientCommonName);
    }
}

TEST_F(ChargeRoutinesTest, BuildsQrCodesOfIssuedChargesAndLocationsLocally) {
    expectEmpty(RecuperarQrCodeCobranca(config, cobranca));
    expectEmpty(MontarQrCodeLocation(config, cobranca));

    cobranca.QR_TXID = "TXEMITIDO";
    cobranca.QR_IDLOCATION = "55";
    cobranca.QR_LOCATION = "pix.banco.test/qr/v2/55";
    const TDadosQrCode recovered = RecuperarQrCodeCobranca(config, cobranca);
    EXPECT_EQ(recovered.IdTX, "TXEMITIDO");
    EXPECT_EQ(recovered.idLocation, "55");
    EXPECT_EQ(recovered.Location, "pix.banco.test/qr/v2/55");
    ASSERT_TRUE(pix::crcMatches(recovered.QrCode));
    EXPECT_NE(recovered.QrCode.find("0509TXEMITIDO"), std::string::npos);

    const TDadosQrCode built = MontarQrCodeLocation(config, cobranca);
    EXPECT_EQ(built.QrCode, recovered.QrCode);
    EXPECT_NE(built.QrCode.find("610801310100"), std::string::npos);
    EXPECT_TRUE(bank.requests().empty());

    // The QR step's own error leaves the code empty and the identifiers in place.
    config.RecebedorNome = "";
    const TDadosQrCode withoutName = RecuperarQrCodeCobranca(config, cobranca);
    EXPECT_EQ(withoutName.QrCode, "");
    EXPECT_EQ(withoutName.IdTX, "TXEMITIDO");
}

}  // namespace
