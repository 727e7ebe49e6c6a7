#include <gtest/gtest.h>

#include "platform/pix/answer.h"
#include "tests/platform/pix/psp_itau_fixture.h"

namespace {

using PspAnswersTest = testing_pix::PspItauFixture;

void answerCreationWith(testing_pix::FakeItauBank& bank, const std::string& body) {
    bank.answerNormally();
    bank.answerWith("/cob/", [body](const httplib::Request&, httplib::Response& res) {
        res.status = 201;
        res.set_content(body, "application/json");
    });
}

TEST_F(PspAnswersTest, AChargeThatDoesNotFitIsRefusedWithTheClientsOwnError) {
    struct Case {
        const char* body;
        const char* message;  // after "Resposta inválida do PSP: "
    };
    const Case cases[] = {
        {R"({"valor":{"original":1e300}})",
         "valor.original deveria ser um valor em reais (recebido: 1e+300)"},
        {R"({"valor":{"original":-1e20}})",
         "valor.original deveria ser um valor em reais (recebido: -1e+20)"},
        {R"({"valor":{"original":null}})",
         "valor.original deveria ser um valor em reais (recebido: null)"},
        {R"({"valor":{"original":true}})",
         "valor.original deveria ser um valor em reais (recebido: true)"},
        {R"({"valor":{"original":"12,50"}})",
         "valor.original deveria ser um valor em reais (recebido: \"12,50\")"},
        {R"({"valor":{"original":"123456789012345.00"}})",
         "valor.original deveria ser um valor em reais (recebido: \"123456789012345.00\")"},
        {"<html><body>201 Created</body></html>", "o corpo não é um objeto JSON"},
        {"[]", "o corpo não é um objeto JSON"},
        {"", "o corpo não é um objeto JSON"},
        {R"({"txid":42})", "txid deveria ser um texto (recebido: 42)"},
        {R"({"revisao":"1"})",
         "revisao deveria ser um inteiro de -2147483648 a 2147483647 (recebido: \"1\")"},
        {R"({"revisao":3000000000})",
         "revisao deveria ser um inteiro de -2147483648 a 2147483647 (recebido: 3000000000)"},
        {R"({"loc":{"id":1e300}})",
         "loc.id deveria ser um inteiro de 0 a 9223372036854775807 (recebido: 1e+300)"},
        {R"({"loc":"x"})", "loc deveria ser um objeto (recebido: \"x\")"},
        {R"({"calendario":{"criacao":"2024-13-45T10:00:00Z"}})",
         "calendario.criacao deveria ser uma data e hora RFC 3339 (recebido: "
         "\"2024-13-45T10:00:00Z\")"},
        {R"({"valor":{"modalidadeAlteracao":true}})",
         "valor.modalidadeAlteracao deveria ser um inteiro de 0 a 1 (recebido: true)"},
        {R"({"pix":{}})", "pix deveria ser uma lista (recebido: um objeto)"},
        {R"({"pix":[{"valor":"1.00"},1]})", "pix[1] deveria ser um objeto (recebido: 1)"},
        {R"({"pix":[{"valor":[[[[1]]]]}]})",
         "pix[0].valor deveria ser um valor em reais (recebido: uma lista)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        answerCreationWith(bank, c.body);
        const std::string message = std::string("Resposta inválida do PSP: ") + c.message;
        try {
            createCharge("TXRUIM");
            ADD_FAILURE() << "accepted";
        } catch (const pix::InvalidAnswer& e) {
            EXPECT_EQ(e.what(), message);
        }
        EXPECT_EQ(log.back(), "InvalidAnswer: " + message);
        EXPECT_EQ(psp.epCob().CobCompleta.txid, "");
    }
}

TEST_F(PspAnswersTest, AProblemBodyOfTheWrongShapeGivesWayToTheRawAnswer) {
    const std::string body = R"({"title":404,"detail":["x"]})";
    bank.answerWith("/cob/", [body](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content(body, "application/json");
    });
    EXPECT_FALSE(psp.epCob().ConsultarCobrancaImediata("TXPROBLEMA"));
    EXPECT_EQ(psp.epCob().problema().status, 404);
    EXPECT_EQ(psp.epCob().problema().title, "Not Found");
    EXPECT_EQ(psp.epCob().problema().detail, body);
}

TEST_F(PspAnswersTest, ATokenAnswerThatDoesNotFitIsRefusedWithoutQuotingIt) {
    struct Case {
        const char* body;
        const char* message;
    };
    const Case cases[] = {
        {R"({"access_token":12345678})",
         "Erro de Autenticação: resposta do serviço de token fora do formato"},
        {R"({"access_token":"tok-segredo","expires_in":"3600"})",
         "Erro de Autenticação: resposta do serviço de token fora do formato"},
        {R"({"access_token":"tok-segredo","expires_in":1e300})",
         "Erro de Autenticação: resposta do serviço de token fora do formato"},
        {R"({"access_token":"tok-segredo","expires_in":-5})",
         "Erro de Autenticação: resposta do serviço de token fora do formato"},
        {"<html>ok</html>", "Erro de Autenticação: resposta do serviço de token fora do formato"},
        {R"({"access_token":""})", "Erro de Autenticação"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        bank.answerNormally();
        bank.answerWith("/api/jwt", [&c](const httplib::Request&, httplib::Response& res) {
            res.set_content(c.body, "application/json");
        });
        try {
            createCharge("TXTOKEN");
            ADD_FAILURE() << "authenticated";
        } catch (const pix::PixException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_FALSE(psp.autenticado());
    }
    for (const std::string& line : log) {
        EXPECT_EQ(line.find("tok-segredo"), std::string::npos) << line;
        EXPECT_EQ(line.find("12345678"), std::string::npos) << line;
    }
}

}  // namespace
