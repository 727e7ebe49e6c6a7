// One call per service style against a local service, with the request and the answer checked.
#include <gtest/gtest.h>

#include "cargas_test_support.h"
#include "local_service.h"
#include "platform/soap/errors.h"
#include "services/U_AverbacaoSeguroATM.h"
#include "services/WSIntegracaoRavex.h"
#include "services/WSNFe.h"
#include "services/WS_CEP.h"
#include "services/WS_PamCard.h"
#include "services/bindings.h"

namespace {

using cargas_test::XmlDoc;
using services_test::LocalService;

// Namespace of the WSIntegracaoRavex interfaces, used both in canned answers and as the prefix r
// when reading requests.
constexpr const char* kRavex = "http://www.ravex.com.br/sivirafull/Service.asmx";
constexpr const char* kPamcard = "http://webservice.pamcard.jee.pamcary.com.br";
// Item namespace of the NFe key array, bound to prefix n when reading the VincularNotaFiscal
// request.
constexpr const char* kNFe =
    "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.NFe";

// Canned SOAP answers are written with the prefixes bound here: E for the envelope, xsi, xsd, enc,
// and t and z for the service and data-contract namespaces. The answers below rely on exactly
// these prefixes.
const std::string kEnvelopeStart =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<E:Envelope xmlns:E=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:enc=\"http://schemas.xmlsoap.org/soap/encoding/\" "
    "xmlns:t=\"http://tempuri.org/\" "
    "xmlns:z=\"http://schemas.datacontract.org/2004/07/ZIZ.WebService\"><E:Body>";
const std::string kEnvelopeEnd = "</E:Body></E:Envelope>";

// Wraps an answer's body content in the shared envelope, so each test writes only the elements
// inside Body.
std::string envelope(const std::string& body) {
    return kEnvelopeStart + body + kEnvelopeEnd;
}

// Calls need the registered interfaces and types, so each test registers first. The guard makes
// this cheap after the first call.
class ServiceCalls : public ::testing::Test {
  protected:
    void SetUp() override { services::ensureBindingsRegistered(); }
};

// Document/literal call: the answer is canned, and the request body and SOAPAction header that
// LocalService captured are then checked through XPath.
TEST_F(ServiceCalls, DocumentLiteralInvoiceCallSendsQualifiedArraysAndReadsTheWrapper) {
    using namespace services::WSNFe;
    LocalService service(
        envelope("<t:VincularNotaFiscalResponse><t:VincularNotaFiscalResult>"
                 "<z:CodigoMensagem>0</z:CodigoMensagem><z:Mensagem>Vinculadas"
                 "</z:Mensagem><z:Objeto>true</z:Objeto><z:Status>true</z:Status>"
                 "</t:VincularNotaFiscalResult></t:VincularNotaFiscalResponse>"));
    soap::HttpRio rio(service.url());
    INFe nfe(rio);
    Protocolos4 protocolo;
    protocolo.protocoloIntegracaoCarga = 10;
    ArrayOfNotaFiscalChave chaves;
    for (const char* chave : {"3524", "3525"}) {
        NotaFiscalChave2& item = chaves.add();
        item.ChaveNFe = chave;
        item.Status = StatusNfe::Cancelado;
    }

    // The call blocks until the local service answers; the captured request fields are filled by
    // then.
    const auto result = nfe.VincularNotaFiscal(&protocolo, chaves);

    // The SOAPAction header value is sent wrapped in double quotes.
    EXPECT_EQ(service.soapAction, "\"http://tempuri.org/INFe/VincularNotaFiscal\"");
    const XmlDoc doc(service.body, {{"n", kNFe}});
    const std::string call = "/env:Envelope/env:Body/t:VincularNotaFiscal";
    EXPECT_EQ(doc.text(call + "/t:protocolo/c:protocoloIntegracaoCarga"), "10");
    // Only the one field that was set is written inside protocolo; unset fields are left out.
    EXPECT_EQ(doc.count(call + "/t:protocolo/*"), 1);
    const std::string items = call + "/t:listaNotasFiscaisChaves/n:NotaFiscalChave";
    EXPECT_EQ(doc.count(items), 2);
    // XPath positions count from 1, so [2] is the second key, "3525".
    EXPECT_EQ(doc.text(items + "[2]/n:ChaveNFe"), "3525");
    EXPECT_EQ(doc.text(items + "[2]/n:Status"), "Cancelado");
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->Status.value());
    EXPECT_TRUE(result->Objeto.value());
    EXPECT_EQ(result->Mensagem.value(), "Vinculadas");
}

TEST_F(ServiceCalls, StreamBodyIsSentAsBase64AndTheTokenComesBack) {
    LocalService service(envelope(
        "<t:EnviarArquivoXMLNFeResponse><t:EnviarArquivoXMLNFeResult><z:Objeto>token-77</z:Objeto>"
        "<z:Status>true</z:Status></t:EnviarArquivoXMLNFeResult></"
        "t:EnviarArquivoXMLNFeResponse>"));
    soap::HttpRio rio(service.url());
    services::WSNFe::INFe nfe(rio);
    // The explicit length of 25 keeps the bytes after the embedded \x00. Built from the pointer
    // alone, the string would stop at that zero byte. Count: 9 + 1 + 2 + 1 + 1 + 1 + 10.
    const soap::Bytes file{std::string("<nfeProc>S\xC3\xA3o\x00\xFF</nfeProc>", 25)};

    const auto result = nfe.EnviarArquivoXMLNFe(file);

    const XmlDoc doc(service.body);
    const std::string arquivo = "/env:Envelope/env:Body/t:EnviarArquivoXMLNFe/t:arquivo";
    EXPECT_EQ(doc.text(arquivo), "PG5mZVByb2M+U8OjbwD/PC9uZmVQcm9jPg==");
    // Parsing the sent text back must give the original bytes, including the zero and \xFF, so the
    // encoding loses nothing.
    EXPECT_EQ(soap::Bytes::parse(doc.text(arquivo))->data, file.data);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->Objeto.value(), "token-77");
}

TEST_F(ServiceCalls, RpcEncodedPostalCodeQueryReadsTheStructArray) {
    // RPC/encoded answer: a SOAP-encoded array of item elements. Only cod_munic carries an
    // xsi:type, so the reader must accept children with and without type attributes.
    LocalService service(envelope(
        "<ns1:ConsultaCepResponse xmlns:ns1=\"urn:U_SDM-ISDMCep\" "
        "E:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
        "<return xsi:type=\"enc:Array\" enc:arrayType=\"ns2:CepStruct[1]\" "
        "xmlns:ns2=\"urn:ActionWebService\"><item xsi:type=\"ns2:CepStruct\">"
        "<cod_munic xsi:type=\"xsd:string\">3550308</cod_munic><cep>01001000</cep>"
        "<endereco>Pra\xC3\xA7\x61 da S\xC3\xA9</endereco><uf>SP</uf><nome_munic>S\xC3\xA3o Paulo"
        "</nome_munic><bairro>S\xC3\xA9</bairro></item></return></ns1:ConsultaCepResponse>"));
    soap::HttpRio rio(service.url());
    services::WS_CEP::ISDMCep cep(rio);

    const services::WS_CEP::CepStructArray found = cep.ConsultaCep("hash", "01001-000", "");

    EXPECT_EQ(service.soapAction, "\"urn:U_SDM-ISDMCep#ConsultaCep\"");
    const XmlDoc doc(service.body, {{"cep", "urn:U_SDM-ISDMCep"}});
    const std::string call = "/env:Envelope/env:Body/cep:ConsultaCep";
    // The call element carries the encodingStyle attribute, and parameters are unqualified
    // elements typed xsd:string.
    EXPECT_EQ(doc.text(call + "/@env:encodingStyle"), "http://schemas.xmlsoap.org/soap/encoding/");
    EXPECT_EQ(doc.text(call + "/cep"), "01001-000");
    EXPECT_EQ(doc.text(call + "/cep/@xsi:type"), "xsd:string");
    // The empty third argument is still written as a pInfo element, not dropped.
    EXPECT_EQ(doc.count(call + "/pInfo"), 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->cod_munic.value(), "3550308");
    EXPECT_EQ(found[0]->endereco.value(), "Pra\xC3\xA7\x61 da S\xC3\xA9");
    EXPECT_EQ(found[0]->nome_munic.value(), "S\xC3\xA3o Paulo");
}

// Plain XML with no SOAP envelope, the answer form the HTTP GET binding reads.
const std::string kStatusAnswer =
    std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><StatusVeiculo xmlns=\"") + kRavex +
    "\"><Placa>ABC1D23</Placa><Status>Em viagem</Status><CodigoStatus>2</CodigoStatus>"
    "</StatusVeiculo>";

TEST_F(ServiceCalls, HttpGetBindingSendsTheParametersInTheQuery) {
    LocalService service(kStatusAnswer);
    soap::HttpRio rio(service.url());
    services::WSIntegracaoRavex::SiviraFullWebServiceHttpGet ravex(rio);

    // The password holds '&' and a space to check escaping in the query.
    const auto status = ravex.RetornarStatusVeiculo("user", "p&w d", "ABC1D23");

    EXPECT_EQ(service.method, "GET");
    // The operation name is appended to the service path. '&' becomes %26 so it cannot split
    // parameters, and the space becomes %20, not '+'.
    EXPECT_EQ(service.target,
              "/svc/RetornarStatusVeiculo?Login=user&Senha=p%26w%20d&Placa=ABC1D23");
    // The GET binding sends no SOAPAction header, and get_header_value gives an empty string for
    // an absent header.
    EXPECT_TRUE(service.soapAction.empty());
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->Status.value(), "Em viagem");
    // CodigoStatus is read as a number, so the text "2" must arrive as integer 2.
    EXPECT_EQ(status->CodigoStatus.value(), 2);
}

// The POST binding sends the same name=value pairs as a URL-encoded form body, in parameter order,
// with a space again as %20.
TEST_F(ServiceCalls, HttpPostBindingSendsTheParametersAsAForm) {
    LocalService service(std::string("<Retorno xmlns=\"") + kRavex +
                         "\"><Id>5</Id><Mensagem>Cancelada</Mensagem></Retorno>");
    soap::HttpRio rio(service.url());
    services::WSIntegracaoRavex::SiviraFullWebServiceHttpPost ravex(rio);

    const auto answer = ravex.CancelarViagem("user", "pw", "42", "V-9", "123", "Pneu furado");

    EXPECT_EQ(service.method, "POST");
    EXPECT_EQ(service.path, "/svc/CancelarViagem");
    EXPECT_EQ(service.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(service.body,
              "Login=user&Senha=pw&IdViagem=42&Identificador=V-9&Cnpj=123&Anomalia=Pneu%20furado");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->Id.value(), 5);
    EXPECT_EQ(answer->Mensagem.value(), "Cancelada");
    // Identificador is absent from the answer, so the field stays unassigned rather than set to an
    // empty value.
    EXPECT_FALSE(answer->Identificador.assigned());
}

// The SOAP binding of WSIntegracaoRavex has no element information, so the field marks alone
// decide what is written: Latitude and Longitude have flags 0, Nome is optional and set, and
// Cidade is optional and unset.
TEST_F(ServiceCalls, DocumentBindingWithoutMethodInformationAlwaysWritesItsMarkedFields) {
    LocalService service(
        "<E:Envelope xmlns:E=\"http://schemas.xmlsoap.org/soap/envelope/\"><E:Body>"
        "<ImportarClienteResponse xmlns=\"" +
        std::string(kRavex) +
        "\"><ImportarClienteResult><Id>9</Id><Mensagem>OK</Mensagem></ImportarClienteResult>"
        "</ImportarClienteResponse></E:Body></E:Envelope>");
    soap::HttpRio rio(service.url());
    services::WSIntegracaoRavex::SiviraFullWebServiceSoap ravex(rio);
    services::WSIntegracaoRavex::Cliente cliente;
    cliente.Nome = "Mercado Central";

    const auto answer = ravex.ImportarCliente("user", "pw", &cliente);

    // Here the action is the namespace, a slash and the operation name, quoted.
    EXPECT_EQ(service.soapAction, std::string("\"") + kRavex + "/ImportarCliente\"");
    const XmlDoc doc(service.body, {{"r", kRavex}});
    const std::string sent = "/env:Envelope/env:Body/r:ImportarCliente/r:Cliente";
    EXPECT_EQ(doc.text(sent + "/r:Latitude"), "0");  // always written, also when zero
    EXPECT_EQ(doc.text(sent + "/r:Longitude"), "0");
    EXPECT_EQ(doc.text(sent + "/r:Nome"), "Mercado Central");
    EXPECT_EQ(doc.count(sent + "/r:Cidade"), 0);  // optional and never set
    EXPECT_EQ(doc.text("/env:Envelope/env:Body/r:ImportarCliente/r:Login"), "user");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->Id.value(), 9);
}

// The ATM interface is registered with ISO-8859-1. The UTF-8 arguments must be re-encoded to
// single bytes on the way out, and the Latin-1 answer bytes \xE7 and \xE3 must come back as UTF-8.
TEST_F(ServiceCalls, Latin1ServiceEncodesTheRequestAndDecodesTheAnswer) {
    LocalService service(
        LocalService::Answer("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                             "<E:Envelope xmlns:E=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                             "<E:Body><n:averbaCTeResponse xmlns:n=\"urn:ATMWebSvr\"><return>"
                             "Averba\xE7\xE3o realizada</return></n:averbaCTeResponse></E:Body>"
                             "</E:Envelope>",
                             "text/xml; charset=ISO-8859-1"));
    soap::HttpRio rio(service.url());
    services::U_AverbacaoSeguroATM::ATMWebSvrPortType atm(rio);

    const std::string answer = atm.averbaCTe("usu\xC3\xA1rio", "senha", "77",
                                             "<CTe><xNome>S\xC3\xA3o Jo\xC3\xA3o</xNome></CTe>");

    EXPECT_EQ(answer, "Averba\xC3\xA7\xC3\xA3o realizada");
    EXPECT_EQ(service.soapAction, "\"urn:ATMWebSvr#averbaCTe\"");
    EXPECT_EQ(service.contentType, "text/xml; charset=ISO-8859-1");
    EXPECT_TRUE(service.body.starts_with("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    // The two-byte UTF-8 sequence \xC3\xA1 must be sent as the single byte \xE1.
    EXPECT_NE(service.body.find("usu\xE1rio"), std::string::npos);
    // The XML passed as a string argument is escaped as text, with its non-ASCII letters also
    // converted to single bytes.
    EXPECT_NE(service.body.find("&lt;xNome&gt;S\xE3o Jo\xE3o&lt;/xNome&gt;"), std::string::npos);
    // A \xC3 lead byte anywhere would mean part of the body was left in UTF-8.
    EXPECT_EQ(service.body.find('\xC3'), std::string::npos);  // no UTF-8 left
}

// The request's fields array repeats bare field elements directly inside arg0, with no wrapper.
// Both request and answer elements are unqualified.
TEST_F(ServiceCalls, FreightPaymentFieldsRepeatUnqualifiedInsideTheRequestAndTheAnswer) {
    using namespace services::WS_PamCard;
    LocalService service(envelope(std::string("<p:executeResponse xmlns:p=\"") + kPamcard +
                                  "\"><return><fields><key>mensagem.codigo</key><value>0</value>"
                                  "</fields><fields><key>viagem.id</key><value>123</value></fields>"
                                  "</return></p:executeResponse>"));
    soap::HttpRio rio(service.url());
    WSTransacional pamcard(rio);
    requestTO request;
    for (const char* key :
         {"viagem.contratado.documento", "viagem.veiculo.placa", "viagem.valor"}) {
        fieldTO& field = request.fields.add();
        field.key = key;
        field.value = "v";
    }

    const responseTO answer = pamcard.execute(&request);

    // The interface's action template is empty, so the header carries an empty quoted string.
    EXPECT_EQ(service.soapAction, "\"\"");
    const XmlDoc doc(service.body, {{"p", kPamcard}});
    const std::string arg = "/env:Envelope/env:Body/p:execute/arg0";
    EXPECT_EQ(doc.count(arg), 1);
    EXPECT_EQ(doc.count(arg + "/fields"), 3);
    EXPECT_EQ(doc.text(arg + "/fields[2]/key"), "viagem.veiculo.placa");
    EXPECT_EQ(doc.count(arg + "/context"), 0);  // optional, not set
    // No child of arg0 may be namespace-qualified, which matches the unqualified flags registered
    // for WS_PamCard.
    EXPECT_EQ(doc.count(arg + "/*[namespace-uri()!='']"), 0);
    // The answer type is the array of fields itself, so it is indexed directly; the second item is
    // index 1.
    ASSERT_EQ(answer.size(), 2u);
    EXPECT_EQ(answer[1]->key.value(), "viagem.id");
    EXPECT_EQ(answer[1]->value.value(), "123");
}

// Bad answers, per service style: each gives its own clear error.
enum class Style { Document, Rpc, HttpGet, HttpPost, Latin1, FreightPayment };
// Together with Style, this forms the grid of cases BadAnswersGiveClearErrorsInEveryStyle runs.
// Each value selects one canned answer in badAnswer.
enum class Bad { Fault, Malformed, WrongElement, HttpError };

// Makes one call per style on a fresh HttpRio and discards the result, so only the thrown error
// matters. Arguments are minimal and need not be meaningful.
void callIn(Style style, const std::string& url) {
    soap::HttpRio rio(url);
    switch (style) {
        case Style::Document: {
            services::WSNFe::Protocolos4 protocolo;
            services::WSNFe::INFe(rio).ConfirmarRecebimentoCargaAguardandoNotasFiscais(&protocolo);
            return;
        }
        case Style::Rpc:
            services::WS_CEP::ISDMCep(rio).ConsultaCep("h", "1", "");
            return;
        case Style::HttpGet:
            services::WSIntegracaoRavex::SiviraFullWebServiceHttpGet(rio).Autenticar("u", "p");
            return;
        case Style::HttpPost:
            services::WSIntegracaoRavex::SiviraFullWebServiceHttpPost(rio).Autenticar("u", "p");
            return;
        case Style::Latin1:
            services::U_AverbacaoSeguroATM::ATMWebSvrPortType(rio).listaErros("u", "p", "1");
            return;
        case Style::FreightPayment: {
            services::WS_PamCard::requestTO request;
            services::WS_PamCard::WSTransacional(rio).execute(&request);
            return;
        }
    }
}

// Fault answers with status 500 and a SOAP fault. Malformed is an envelope that is never closed,
// sent with status 200. WrongElement is a well-formed envelope with an unexpected response
// element. HttpError falls out of the switch into a 503 plain-text answer.
LocalService::Answer badAnswer(Bad bad) {
    switch (bad) {
        case Bad::Fault:
            return {envelope("<E:Fault><faultcode>E:Server</faultcode><faultstring>Token "
                             "inv\xC3\xA1lido</faultstring></E:Fault>"),
                    "text/xml; charset=utf-8", 500};
        case Bad::Malformed:
            return {"<E:Envelope xmlns:E=\"http://schemas.xmlsoap.org/soap/envelope/\"><E:Body>"};
        case Bad::WrongElement:
            return {envelope("<t:SomethingElseResponse/>")};
        case Bad::HttpError:
            break;
    }
    return {"Service Unavailable", "text/plain", 503};
}

// One row of the error grid. Only a substring of the message is compared, so the surrounding
// wording may change.
struct BadCase {
    Style style;
    Bad bad;
    const char* expected;  // part of the error message
};

TEST_F(ServiceCalls, BadAnswersGiveClearErrorsInEveryStyle) {
    // For the GET binding, a fault answer surfaces as "HTTP 500" rather than a SOAP fault. Some
    // style and answer pairs do not appear in this table.
    const BadCase cases[] = {
        {Style::Document, Bad::Fault, "SOAP fault E:Server: Token inv\xC3\xA1lido"},
        {Style::Document, Bad::Malformed, "not well-formed"},
        {Style::Document, Bad::WrongElement, "expected ConfirmarRecebimentoCargaAguardando"},
        {Style::Document, Bad::HttpError, "HTTP 503"},
        {Style::Rpc, Bad::Fault, "SOAP fault E:Server"},
        {Style::Rpc, Bad::Malformed, "not well-formed"},
        {Style::Rpc, Bad::WrongElement, "expected ConsultaCepResponse"},
        {Style::Rpc, Bad::HttpError, "HTTP 503"},
        {Style::HttpGet, Bad::Fault, "HTTP 500"},
        {Style::HttpGet, Bad::Malformed, "not well-formed"},
        {Style::HttpGet, Bad::HttpError, "HTTP 503"},
        {Style::HttpPost, Bad::Malformed, "not well-formed"},
        {Style::HttpPost, Bad::HttpError, "HTTP 503"},
        {Style::Latin1, Bad::Fault, "SOAP fault E:Server"},
        {Style::Latin1, Bad::Malformed, "not well-formed"},
        {Style::Latin1, Bad::HttpError, "HTTP 503"},
        {Style::FreightPayment, Bad::Fault, "SOAP fault E:Server"},
        {Style::FreightPayment, Bad::WrongElement, "expected executeResponse"},
        {Style::FreightPayment, Bad::HttpError, "HTTP 503"},
    };
    for (const BadCase& c : cases) {
        // The trace prints the enum values as numbers. Style::Rpc with Bad::WrongElement, for
        // example, shows as "1/2".
        SCOPED_TRACE(std::to_string(static_cast<int>(c.style)) + "/" +
                     std::to_string(static_cast<int>(c.bad)));
        // Each case gets its own service on a fresh port; its destructor stops the server at the
        // end of the iteration.
        LocalService service(badAnswer(c.bad));
        try {
            callIn(c.style, service.url());
            // Reached only if the call returned normally; an error of another type escapes the
            // catch and fails the test.
            ADD_FAILURE() << "no error";
        } catch (const core::Error& e) {
            // The full message is streamed into the failure output, so a mismatch shows the actual
            // text.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

}  // namespace
