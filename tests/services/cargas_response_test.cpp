/*
 * Checks how the ICargas client turns SOAP answers into result objects and exceptions, with no
 * server involved. The fixture wires a soap::HttpRio to a CannedTransport that returns one
 * prepared HTTP response to whatever is sent. Each test decides the outcome by the response it
 * hands to answering(), then calls an operation on the returned client. Successful answers are
 * checked field by field, telling assigned from unassigned and nil. Faults, non-success statuses
 * and bodies that break XML or the contract are checked by exception type and by text the message
 * must contain.
 */
#include <gtest/gtest.h>

#include "cargas_test_support.h"
#include "platform/soap/errors.h"
#include "services/WSCargas.h"
#include "services/bindings.h"

namespace {

using namespace services::WSCargas;
using cargas_test::CannedTransport;
using cargas_test::soapAnswer;

class CargasResponse : public ::testing::Test {
  protected:
    // Runs before each test, ahead of any client that answering() builds.
    void SetUp() override { services::ensureBindingsRegistered(); }

    // Builds a new rio and client around the given response on each call, so a loop can try many
    // responses in one test; the returned reference is valid until the next call or the end of the
    // test.
    ICargas& answering(http::Response response) {
        // The address is never contacted: the canned transport answers every send itself.
        rio_ = std::make_unique<soap::HttpRio>(
            "http://127.0.0.1:9/cargas", std::make_unique<CannedTransport>(std::move(response)));
        cargas_ = std::make_unique<ICargas>(*rio_);
        return *cargas_;
    }

  private:
    // Kept by the fixture for as long as the client, which is given *rio_ when it is built.
    std::unique_ptr<soap::HttpRio> rio_;
    std::unique_ptr<ICargas> cargas_;
};

TEST_F(CargasResponse, AdicionarCargaReturnsTheProtocols) {
    ICargas& cargas = answering(soapAnswer(
        "<t:AdicionarCargaResponse><t:AdicionarCargaResult>"
        "<z:CodigoMensagem>200</z:CodigoMensagem><z:DataRetorno>15/12/2026 10:00:00</z:DataRetorno>"
        "<z:Mensagem/><z:Objeto><c:protocoloIntegracaoCarga>901</c:protocoloIntegracaoCarga>"
        "<c:protocoloIntegracaoPedido>902</c:protocoloIntegracaoPedido></z:Objeto>"
        "<z:Status>true</z:Status></t:AdicionarCargaResult></t:AdicionarCargaResponse>"));
    // The transport ignores what is sent, so only NumeroCarga is filled in; the protocols 901 and
    // 902 come from the canned answer.
    CargaIntegracao2 carga;
    carga.NumeroCarga = "C-1";
    const auto result = cargas.AdicionarCarga(&carga);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->Status.value());
    EXPECT_EQ(result->CodigoMensagem.value(), 200);
    // An empty <z:Mensagem/> reads as assigned with an empty string, unlike an absent element such
    // as Destinatario below, which stays unassigned.
    EXPECT_TRUE(result->Mensagem.assigned());
    EXPECT_EQ(result->Mensagem.value(), "");
    ASSERT_NE(result->Objeto.get(), nullptr);
    EXPECT_EQ(result->Objeto->protocoloIntegracaoCarga.value(), 901);
    EXPECT_EQ(result->Objeto->protocoloIntegracaoPedido.value(), 902);
    EXPECT_FALSE(result->Objeto->Destinatario.assigned());
}

TEST_F(CargasResponse, FailedStatusStillCarriesItsMessage) {
    ICargas& cargas = answering(soapAnswer(
        "<t:FecharCargaResponse><t:FecharCargaResult><z:CodigoMensagem>300</z:CodigoMensagem>"
        "<z:DataRetorno>15/12/2026</z:DataRetorno><z:Mensagem>Carga j\xC3\xA1 fechada</z:Mensagem>"
        "<z:Objeto>false</z:Objeto><z:Status>false</z:Status></t:FecharCargaResult>"
        "</t:FecharCargaResponse>"));
    const auto result = cargas.FecharCarga(5);
    EXPECT_FALSE(result->Status.value());
    // A false Status must also be assigned, so a false read from the answer is told apart from a
    // missing element.
    EXPECT_TRUE(result->Status.assigned());
    EXPECT_EQ(result->Mensagem.value(), "Carga já fechada");
    EXPECT_EQ(result->CodigoMensagem.value(), 300);
    // In this operation's result Objeto is a plain boolean, read like any other scalar.
    EXPECT_FALSE(result->Objeto.value());
}

TEST_F(CargasResponse, NilScalarReadsAsUnassigned) {
    ICargas& cargas = answering(soapAnswer(
        "<t:BuscarCargaResponse><t:BuscarCargaResult><z:Objeto><c:CargaIntegracao>"
        "<c:AcondicionamentoCarga xsi:nil=\"true\"/><c:NumeroCarga>C-9</c:NumeroCarga>"
        "<c:SituacaoCarga>EmTransporte</c:SituacaoCarga></c:CargaIntegracao><c:CargaIntegracao "
        "xsi:nil=\"true\"/></z:Objeto><z:Status>true</z:Status></t:BuscarCargaResult>"
        "</t:BuscarCargaResponse>"));
    // A nil scalar leaves its field unassigned, while a nil item in the list keeps its place as a
    // null pointer, so the list still has two entries.
    const auto result = cargas.BuscarCarga(nullptr);
    ASSERT_EQ(result->Objeto.size(), 2u);
    const CargaIntegracao2& carga = *result->Objeto[0];
    EXPECT_FALSE(carga.AcondicionamentoCarga.assigned());
    EXPECT_EQ(carga.NumeroCarga.value(), "C-9");
    // The text EmTransporte maps to the enumerator of the same name.
    EXPECT_EQ(carga.SituacaoCarga.value(), SituacaoCarga::EmTransporte);
    EXPECT_EQ(result->Objeto[1], nullptr);
}

TEST_F(CargasResponse, PageCarriesTheTotalIndependentOfItsSize) {
    ICargas& cargas = answering(soapAnswer(
        "<t:BuscarCargasPendentesIntegracaoResponse><t:BuscarCargasPendentesIntegracaoResult>"
        "<z:Objeto><z:Itens><c:Protocolos><c:protocoloIntegracaoCarga>1</"
        "c:protocoloIntegracaoCarga>"
        "</c:Protocolos><c:Protocolos><c:protocoloIntegracaoCarga>2</c:protocoloIntegracaoCarga>"
        "</c:Protocolos></z:Itens><z:NumeroTotalDeRegistro>57</z:NumeroTotalDeRegistro></z:Objeto>"
        "<z:Status>true</z:Status></t:BuscarCargasPendentesIntegracaoResult>"
        "</t:BuscarCargasPendentesIntegracaoResponse>"));
    // The paging arguments do not shape the canned answer; the point is that the total, 57, is
    // read from NumeroTotalDeRegistro and not from counting the two items.
    const auto result = cargas.BuscarCargasPendentesIntegracao(0, 2, "", "");
    const auto& page = *result->Objeto;
    EXPECT_EQ(page.NumeroTotalDeRegistro.value(), 57);
    ASSERT_EQ(page.Itens.size(), 2u);
    EXPECT_EQ(page.Itens[1]->protocoloIntegracaoCarga.value(), 2);
}

TEST_F(CargasResponse, SoapFaultBecomesAnExceptionWithCodeAndText) {
    // A fault sent with HTTP 500 becomes soap::Fault carrying the fault code, the fault string and
    // the HTTP status, and what() includes the fault string.
    ICargas& cargas = answering(soapAnswer(
        "<s:Fault><faultcode>s:Client</faultcode><faultstring>Token inválido</faultstring>"
        "</s:Fault>",
        500));
    try {
        cargas.FecharCarga(1);
        // FAIL() ends the test, so passing needs the call to throw soap::Fault.
        FAIL() << "no exception";
    } catch (const soap::Fault& fault) {
        EXPECT_EQ(fault.code(), "s:Client");
        EXPECT_EQ(fault.text(), "Token inválido");
        EXPECT_EQ(fault.httpStatus(), 500);
        EXPECT_NE(std::string(fault.what()).find("Token inválido"), std::string::npos);
    }
}

TEST_F(CargasResponse, NonSuccessStatusWithoutFaultReportsTheStatus) {
    http::Response notFound;
    notFound.status = 404;
    notFound.statusText = "Not Found";
    // A body with no SOAP fault leaves only the HTTP status to report; the message must hold the
    // code and the status text joined as "404 Not Found".
    notFound.body = "<html>nothing here</html>";
    ICargas& cargas = answering(notFound);
    try {
        cargas.FecharCarga(1);
        FAIL() << "no exception";
    } catch (const soap::HttpStatusError& e) {
        EXPECT_EQ(e.status(), 404);
        EXPECT_NE(std::string(e.what()).find("404 Not Found"), std::string::npos);
    }
}

// One malformed answer: name labels failures through SCOPED_TRACE, body is the raw HTTP body, and
// messagePart is a substring the error text must contain.
struct BadAnswer {
    const char* name;
    std::string body;
    const char* messagePart;
};

// Opens an answer up to the value of protocoloIntegracaoCarga, so a case appends the value and
// whatever closing tags it wants, or none.
const std::string kProtocolo =
    "<t:AdicionarCargaResponse><t:AdicionarCargaResult><z:Objeto>"
    "<c:protocoloIntegracaoCarga>";

TEST_F(CargasResponse, BadAnswersRaiseAClearErrorNamingTheElement) {
    // The truncated case cuts an answer that already lacks its closing tags to 300 characters.
    // Expected paths run from the result element down, joined by slashes. The wrong namespace case
    // puts protocoloIntegracaoCarga under the z prefix where the contract expects c, so it is
    // unknown. 99999999999 is past 2147483647, the largest xs:int.
    const BadAnswer cases[] = {
        {"not XML", "this is not xml", "not well-formed"},
        {"truncated", soapAnswer(kProtocolo + "12").body.substr(0, 300), "not well-formed"},
        {"wrong root", "<html><body/></html>", "root element html"},
        {"SOAP 1.2 without a fault",
         "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body>"
         "<t:AdicionarCargaResponse xmlns:t=\"http://tempuri.org/\"/></e:Body></e:Envelope>",
         "a SOAP 1.2 envelope without a fault; SOAP 1.1 was expected"},
        {"wrong operation", soapAnswer("<t:FecharCargaResponse/>").body,
         "expected AdicionarCargaResponse"},
        {"unknown element in a namespace the contract does not use",
         soapAnswer(kProtocolo +
                    "1</c:protocoloIntegracaoCarga><x:Surpresa xmlns:x=\"urn:x\">1</x:Surpresa>"
                    "</z:Objeto></t:AdicionarCargaResult></t:AdicionarCargaResponse>")
             .body,
         "AdicionarCargaResult/Objeto/Surpresa: unknown element"},
        {"wrong namespace",
         soapAnswer("<t:AdicionarCargaResponse><t:AdicionarCargaResult><z:Objeto>"
                    "<z:protocoloIntegracaoCarga>1</z:protocoloIntegracaoCarga></z:Objeto>"
                    "</t:AdicionarCargaResult></t:AdicionarCargaResponse>")
             .body,
         "Objeto/protocoloIntegracaoCarga: unknown element"},
        {"not an int",
         soapAnswer(kProtocolo +
                    "doze</c:protocoloIntegracaoCarga></z:Objeto></t:AdicionarCargaResult>"
                    "</t:AdicionarCargaResponse>")
             .body,
         "Objeto/protocoloIntegracaoCarga: \"doze\" is not a valid xs:int"},
        {"int out of range",
         soapAnswer(kProtocolo + "99999999999</c:protocoloIntegracaoCarga></z:Objeto>"
                                 "</t:AdicionarCargaResult></t:AdicionarCargaResponse>")
             .body,
         "is not a valid xs:int"},
        {"not a boolean",
         soapAnswer("<t:AdicionarCargaResponse><t:AdicionarCargaResult><z:Status>sim</z:Status>"
                    "</t:AdicionarCargaResult></t:AdicionarCargaResponse>")
             .body,
         "AdicionarCargaResult/Status: \"sim\" is not a valid xs:boolean"},
        {"nil where not nillable",
         soapAnswer("<t:AdicionarCargaResponse><t:AdicionarCargaResult><z:Status xsi:nil=\"true\"/>"
                    "</t:AdicionarCargaResult></t:AdicionarCargaResponse>")
             .body,
         "AdicionarCargaResult/Status: nil is not allowed"},
    };
    for (const BadAnswer& c : cases) {
        SCOPED_TRACE(c.name);
        http::Response response;
        // Status 200 keeps the HTTP layer from failing first, so the error comes from reading the
        // body.
        response.status = 200;
        response.body = c.body;
        ICargas& cargas = answering(response);
        try {
            CargaIntegracao2 carga;
            cargas.AdicionarCarga(&carga);
            // ADD_FAILURE does not end the test, so the loop goes on to the next case.
            ADD_FAILURE() << "no exception";
        } catch (const soap::ResponseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
        }
    }
}

TEST_F(CargasResponse, EnumerationValueOutsideTheDeclaredNamesIsRejected) {
    // Voando is not among the names declared for SituacaoCarga, so reading throws with the element
    // path and the enumeration's name.
    ICargas& cargas = answering(soapAnswer(
        "<t:BuscarSituacaoCargaResponse><t:BuscarSituacaoCargaResult><z:Objeto><c:CargaSituacao>"
        "<c:SituacaoCarga>Voando</c:SituacaoCarga></c:CargaSituacao></z:Objeto>"
        "</t:BuscarSituacaoCargaResult></t:BuscarSituacaoCargaResponse>"));
    try {
        cargas.BuscarSituacaoCarga(nullptr);
        FAIL() << "no exception";
    } catch (const soap::ResponseError& e) {
        EXPECT_NE(
            std::string(e.what()).find("CargaSituacao/SituacaoCarga: \"Voando\" is not a value of "
                                       "enumeration SituacaoCarga"),
            std::string::npos)
            << e.what();
    }
}

}  // namespace
