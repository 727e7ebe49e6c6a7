#include "platform/pix/charges.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/errors.h"

namespace {

using nlohmann::json;

TEST(Charges, ImmediateChargeRequestHasTheApiMembers) {
    pix::CobSolicitada cob;
    cob.expiracao = 3600;
    cob.devedor = {"52998224725", "", "Fulano"};
    cob.valorOriginal = 1050000;
    cob.modalidadeAlteracao = true;
    cob.chave = "fulano@empresa.com.br";
    EXPECT_EQ(pix::toJson(cob), json::parse(R"({
        "calendario": {"expiracao": 3600},
        "devedor": {"cpf": "52998224725", "nome": "Fulano"},
        "valor": {"original": "105.00", "modalidadeAlteracao": 1},
        "chave": "fulano@empresa.com.br"})"));

    pix::CobSolicitada minimal;
    minimal.valorOriginal = 10000;
    minimal.chave = "k";
    EXPECT_EQ(pix::toJson(minimal),
              json::parse(R"({"valor": {"original": "1.00", "modalidadeAlteracao": 0},
                              "chave": "k"})"));
}

TEST(Charges, DueDateChargeRequestWritesFineInterestAndDiscount) {
    pix::CobVSolicitada cob;
    cob.dataDeVencimento = core::DateTime::fromDate(2024, 6, 30);
    cob.validadeAposVencimento = 30;
    cob.devedor = {"", "11222333000181", "Empresa"};
    cob.valorOriginal = 2000000;
    cob.multa = {2, 20000};
    cob.juros = {2, 10000};
    cob.desconto.modalidade = 1;
    cob.desconto.descontoDataFixa.push_back({core::DateTime::fromDate(2024, 6, 30), 50000});
    cob.chave = "k";
    const json out = pix::toJson(cob);
    EXPECT_EQ(out["calendario"], json::parse(R"({"dataDeVencimento": "2024-06-30",
                                                 "validadeAposVencimento": 30})"));
    EXPECT_EQ(out["devedor"], json::parse(R"({"cnpj": "11222333000181", "nome": "Empresa"})"));
    EXPECT_EQ(out["valor"], json::parse(R"({
        "original": "200.00",
        "multa": {"modalidade": 2, "valorPerc": "2.00"},
        "juros": {"modalidade": 2, "valorPerc": "1.00"},
        "desconto": {"modalidade": 1,
                     "descontoDataFixa": [{"data": "2024-06-30", "valorPerc": "5.00"}]}})"));

    pix::CobVSolicitada plain;
    plain.desconto.modalidade = 3;
    plain.desconto.valorPerc = 1000;
    const json valor = pix::toJson(plain)["valor"];
    EXPECT_FALSE(valor.contains("multa"));
    EXPECT_FALSE(valor.contains("juros"));
    EXPECT_EQ(valor["desconto"], json::parse(R"({"modalidade": 3, "valorPerc": "0.10"})"));
}

TEST(Charges, ReadsACompleteChargeWithPayments) {
    const json answer = json::parse(R"({
        "calendario": {"criacao": "2024-05-01T13:45:10.123Z", "expiracao": 3600},
        "txid": "abc123", "revisao": 2, "status": "CONCLUIDA",
        "loc": {"id": 789, "location": "pix.banco.test/qr/v2/x", "tipoCob": "cob"},
        "location": "pix.banco.test/qr/v2/x",
        "valor": {"original": "37.00", "modalidadeAlteracao": 0},
        "chave": "k", "pixCopiaECola": "000201...",
        "pix": [{"endToEndId": "E123", "txid": "abc123", "valor": "37.00",
                 "horario": "2024-05-01T14:00:00.000Z"}]})");
    const pix::CobCompleta cob = pix::cobCompletaFromJson(answer);
    EXPECT_EQ(cob.txid, "abc123");
    EXPECT_EQ(cob.revisao, 2);
    EXPECT_EQ(cob.status, pix::stcCONCLUIDA);
    EXPECT_EQ(cob.loc.id, 789);
    EXPECT_EQ(cob.valorOriginal, 370000);
    ASSERT_EQ(cob.pix.size(), 1u);
    EXPECT_EQ(cob.pix[0].endToEndId, "E123");
    EXPECT_EQ(cob.pix[0].valor, 370000);
    EXPECT_EQ(pix::formatRfc3339(cob.pix[0].horario), "2024-05-01T14:00:00.000Z");

    const json again = pix::toJson(cob);
    EXPECT_EQ(again["status"], "CONCLUIDA");
    EXPECT_EQ(again["pix"][0]["valor"], "37.00");
}

TEST(Charges, StatusTextsRoundTrip) {
    for (auto status : {pix::stcATIVA, pix::stcCONCLUIDA, pix::stcREMOVIDA_PELO_USUARIO_RECEBEDOR,
                        pix::stcREMOVIDA_PELO_PSP}) {
        EXPECT_EQ(pix::statusFromText(pix::statusText(status)), status);
    }
    EXPECT_EQ(pix::statusFromText("OUTRO"), pix::stcNENHUM);
    EXPECT_EQ(pix::toJson(pix::CobVRevisada{pix::stcREMOVIDA_PELO_USUARIO_RECEBEDOR}),
              json::parse(R"({"status": "REMOVIDA_PELO_USUARIO_RECEBEDOR"})"));
}

TEST(Charges, Rfc3339OffsetsMeetTheSameInstant) {
    EXPECT_EQ(pix::parseRfc3339("2024-05-01T11:00:00-03:00"),
              pix::parseRfc3339("2024-05-01T14:00:00Z"));
    EXPECT_THROW(pix::parseRfc3339("ontem"), core::ConversionError);
    EXPECT_THROW(pix::parseRfc3339("2024-05-01T14:00:00X"), core::ConversionError);
}

TEST(Charges, ReadsTheProblemObject) {
    const pix::Problema p = pix::problemaFromJson(json::parse(R"({
        "type": "t", "title": "Cobrança inválida", "status": 400, "detail": "d",
        "correlationId": "c",
        "violacoes": [{"razao": "r", "propriedade": "valor.original", "valor": "-1"}]})"));
    EXPECT_EQ(p.title, "Cobrança inválida");
    EXPECT_EQ(p.status, 400);
    ASSERT_EQ(p.violacoes.size(), 1u);
    EXPECT_EQ(p.violacoes[0].propriedade, "valor.original");
}

}  // namespace
