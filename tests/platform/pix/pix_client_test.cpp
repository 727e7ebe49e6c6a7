#include "platform/pix/pix_client.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/pix/brcode.h"
#include "platform/pix/itau.h"
#include "platform/pix/psp.h"
#include "tests/platform/core/scratch_folder.h"

namespace {

TEST(Recebedor, CutsAndCleansNameAndCity) {
    pix::Recebedor r;
    r.setNome("  " + std::string(30, 'N') + "  ");
    EXPECT_EQ(r.Nome(), std::string(25, 'N'));
    r.setCidade(std::string(20, 'C'));
    EXPECT_EQ(r.Cidade(), std::string(15, 'C'));
    r.setNome("José Açaí Ltda\tß");
    EXPECT_EQ(r.Nome(), "Jose Acai Ltda s");
    r.setCidade("São Paulo ✓");
    EXPECT_EQ(r.Cidade(), "Sao Paulo  ");
    r.setCEP("01310-100");
    EXPECT_EQ(r.CEP(), "01310100");
}

TEST(Recebedor, ChecksStateAndMerchantCategory) {
    pix::Recebedor r;
    r.setUF("SP");
    EXPECT_EQ(r.UF(), "SP");
    EXPECT_THROW(r.setUF("XX"), pix::PixException);
    EXPECT_EQ(r.UF(), "SP");

    for (int accepted : {0, 100, 5411, 9999}) {
        EXPECT_NO_THROW(r.setCodCategoriaComerciante(accepted)) << accepted;
        EXPECT_EQ(r.CodCategoriaComerciante(), accepted);
    }
    for (int refused : {50, 99, 10000, -1}) {
        try {
            r.setCodCategoriaComerciante(refused);
            ADD_FAILURE() << refused << " accepted";
        } catch (const pix::PixException& e) {
            EXPECT_STREQ(e.what(), "MCC fora da Faixa, 0100-9999");
        }
    }
}

class PixClientTest : public ::testing::Test {
  protected:
    PixClientTest() {
        client.QuandoGravarLog = [this](const std::string& line, bool& handled) {
            lines.push_back(line);
            handled = handleLines;
        };
    }
    pix::PixClient client;
    std::vector<std::string> lines;
    bool handleLines = true;
};

TEST_F(PixClientTest, StaticCodeCollectsEveryMissingItem) {
    try {
        client.GerarQRCodeEstatico("", "", 0);
        FAIL() << "no error";
    } catch (const pix::PixException& e) {
        EXPECT_STREQ(e.what(),
                     "Nome do Recebedor não informado\nCidade do Recebedor não informada\n"
                     "Chave Pix não informada");
    }
    EXPECT_EQ(lines.back(),
              "PixException: Nome do Recebedor não informado\nCidade do Recebedor não "
              "informada\nChave Pix não informada");
}

TEST_F(PixClientTest, StaticCodeUsesThePspKey) {
    pix::Psp psp;
    client.setPSP(&psp);
    psp.setChavePIX("  52998224725 ");
    EXPECT_EQ(psp.ChavePIX(), "52998224725");
    EXPECT_EQ(psp.TipoChave(), pix::tchCPF);
    client.recebedor().setNome("Loja");
    client.recebedor().setCidade("Natal");
    client.recebedor().setCodCategoriaComerciante(5411);
    const std::string payload = client.GerarQRCodeEstatico("info", "TX1", 12.5);
    EXPECT_TRUE(pix::crcMatches(payload));
    EXPECT_NE(payload.find("011152998224725"), std::string::npos);
    EXPECT_NE(payload.find("52045411"), std::string::npos);
    EXPECT_NE(payload.find("540512.50"), std::string::npos);
    EXPECT_EQ(lines[lines.size() - 2], "GerarQRCodeEstatico( info, TX1, 12.5 )");
    EXPECT_EQ(lines.back(), "   " + payload);
}

TEST_F(PixClientTest, InvalidKeysAreRefusedAndKeepThePreviousKey) {
    pix::Psp psp;
    client.setPSP(&psp);
    psp.setChavePIX("fulano@empresa.com.br");
    try {
        psp.setChavePIX("nao-e-chave");
        FAIL() << "accepted";
    } catch (const pix::PixException& e) {
        EXPECT_STREQ(e.what(), "Chave Inválida: nao-e-chave");
    }
    EXPECT_EQ(psp.ChavePIX(), "fulano@empresa.com.br");
    EXPECT_EQ(psp.TipoChave(), pix::tchEmail);
}

TEST_F(PixClientTest, DynamicCodeNeedsNameAndCity) {
    client.recebedor().setNome("Loja");
    try {
        client.GerarQRCodeDinamico("pix.banco.test/qr/1", "", 0);
        FAIL() << "no error";
    } catch (const pix::PixException& e) {
        EXPECT_STREQ(e.what(), "Cidade do Recebedor não informada");
    }
    client.recebedor().setCidade("Natal");
    EXPECT_TRUE(pix::crcMatches(client.GerarQRCodeDinamico("pix.banco.test/qr/1", "TX", 1)));
}

TEST_F(PixClientTest, LinksThePspBothWaysAndForgetsItWhenItGoes) {
    auto psp = std::make_unique<pix::Psp>("MeuPSP");
    client.setPSP(psp.get());
    EXPECT_EQ(psp->PixCD(), &client);
    EXPECT_EQ(lines.back(), "Atribuindo PSP: Psp, Nome: MeuPSP");

    pix::PixClient other("Outro");
    psp->setPixCD(&other);
    EXPECT_EQ(client.PSP(), nullptr);
    EXPECT_EQ(other.PSP(), psp.get());
    EXPECT_EQ(lines.back(), "Removendo PSP: Psp, Nome: MeuPSP");

    psp.reset();
    EXPECT_EQ(other.PSP(), nullptr);

    pix::Psp survivor;
    {
        pix::PixClient shortLived;
        shortLived.setPSP(&survivor);
    }
    EXPECT_EQ(survivor.PixCD(), nullptr);
    client.setPSP(&survivor);
    client.setPSP(nullptr);
    EXPECT_EQ(lines.back(), "Atribuindo PSP: Nil");
    EXPECT_EQ(survivor.PixCD(), nullptr);

    // A PSP that goes away while linked is named by its own class, not its base's.
    {
        pix::PspItau itau("Banco");
        client.setPSP(&itau);
    }
    EXPECT_EQ(lines.back(), "Removendo PSP: PspItau, Nome: Banco");
    EXPECT_EQ(client.PSP(), nullptr);
}

TEST_F(PixClientTest, QrCodesRefuseWhatTheRulesForbidAndLogIt) {
    pix::Psp psp;
    client.setPSP(&psp);
    psp.setChavePIX("fulano@empresa.com.br");
    client.recebedor().setNome("Loja");
    client.recebedor().setCidade("Natal");
    struct Case {
        const char* name;
        std::function<std::string()> build;
        const char* message;
    };
    const Case cases[] = {
        {"negative amount", [&] { return client.GerarQRCodeEstatico("", "", -5); },
         "Valor negativo no BR Code: -5.00"},
        {"amount out of range",
         [&] { return client.GerarQRCodeDinamico("pix.banco.test/1", "", 1e300); },
         "Valor fora da faixa: 1e+300"},
        {"TxId of 26", [&] { return client.GerarQRCodeEstatico("", std::string(26, 'T'), 1); },
         "TxId inválido: \"TTTTTTTTTTTTTTTTTTTTTTTTTT\" (use *** ou de 1 a 25 letras e dígitos, "
         "sem acentos)"},
        {"plain http location",
         [&] { return client.GerarQRCodeDinamico("http://pix.banco.test/1", "", 0); },
         "URL do payload deve usar https: http://pix.banco.test/1"},
    };
    for (const Case& c : cases) {
        try {
            c.build();
            ADD_FAILURE() << c.name << ": built";
        } catch (const pix::PixException& e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
        EXPECT_EQ(lines.back(), std::string("PixException: ") + c.message) << c.name;
    }
}

TEST_F(PixClientTest, WritesTheFileOnlyForUnhandledLinesWithinTheLevel) {
    const core::test::ScratchFolder folder("pix-client-log");
    const auto file = folder / "pix.log";
    client.ArqLOG = file.string();
    client.NivelLog = 2;
    client.RegistrarLog("tratada", 1);
    handleLines = false;
    client.RegistrarLog("nivel um", 1);
    client.RegistrarLog("nivel dois", 2);
    client.RegistrarLog("nivel tres", 3);
    EXPECT_EQ(lines.size(), 4u);  // the event sees every line

    std::ifstream in(file);
    std::vector<std::string> written;
    for (std::string line; std::getline(in, line);) {
        written.push_back(line);
    }
    ASSERT_EQ(written.size(), 2u);
    EXPECT_TRUE(written[0].ends_with(" - nivel um"));
    EXPECT_TRUE(written[1].ends_with(" - nivel dois"));
    // "dd/mm/yy hh:nn:ss:zzz - "
    EXPECT_EQ(written[0].size(), std::string("01/02/24 10:11:12:123 - nivel um").size());
    EXPECT_EQ(written[0][2], '/');
    EXPECT_EQ(written[0][17], ':');
}

}  // namespace
