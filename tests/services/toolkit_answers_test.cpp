// Calls against the local test service answering as other SOAP toolkits write their messages:
// WCF data contracts (nil arrays, members a newer version added, seven fraction digits, nil
// items), Axis-style RPC/encoded multi-reference values, large values, a document type
// declaration, and a service that never answers.
#include <gtest/gtest.h>

#include <chrono>

#include "cargas_test_support.h"
#include "local_service.h"
#include "platform/soap/errors.h"
#include "services/ApisulLog.h"
#include "services/U_AverbacaoSeguroATM.h"
#include "services/WSCargas.h"
#include "services/WS_CEP.h"
#include "services/bindings.h"

namespace {

using cargas_test::XmlDoc;
using services_test::LocalService;
using namespace services::WSCargas;

// Namespace of the WCF enumeration contract; the answers bind it to the c prefix for the DiaSemana
// items.
constexpr const char* kEnumeradores =
    "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Enumeradores";

// An answer as WCF writes it: the operation's elements in the default namespace, the data
// contract's members under generated prefixes, xsi bound to "i".
std::string wcfAnswer(const std::string& operation, const std::string& resultMembers) {
    // The operation name gives three elements: the Response wrapper, the Result element, and their
    // closing tags. `resultMembers` goes inside the Result element unchanged.
    return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><" +
           operation + "Response xmlns=\"http://tempuri.org/\"><" + operation +
           "Result xmlns:a=\"http://schemas.datacontract.org/2004/07/ZIZ.WebService\" "
           "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">" +
           resultMembers + "</" + operation + "Result></" + operation +
           "Response></s:Body></s:Envelope>";
}

// The value starts with a space so it can be joined inside a start tag, as in "<a:Objeto" +
// kCargaNs + ">".
const std::string kCargaNs =
    " xmlns:b=\"http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga\"";

class ToolkitAnswers : public ::testing::Test {
  protected:
    // Runs before each test, so the service types are registered before any call is made.
    void SetUp() override { services::ensureBindingsRegistered(); }
};

TEST_F(ToolkitAnswers, ArrayOfEnumerationsComesBackNilOrWithItems) {
    const soap::ClassLayout& layout = soap::typeRegistry().layout(CargaIntegracao2::kClassInfo);
    const soap::FieldInfo& days = *layout.fields[layout.byName.at("DiasRestricaoEntrega")].info;
    // The field is both optional and nillable. That is why a nil array can come back as not
    // assigned, and not as an error or an empty array.
    EXPECT_EQ(days.flags, soap::kOptional | soap::kNillable);

    // The first CargaIntegracao has a nil DiasRestricaoEntrega; the second has two DiaSemana
    // items, in that order.
    LocalService service(wcfAnswer(
        "BuscarCarga",
        "<a:CodigoMensagem>0</a:CodigoMensagem><a:Mensagem i:nil=\"true\"/><a:Objeto" + kCargaNs +
            "><b:CargaIntegracao><b:DiasRestricaoEntrega i:nil=\"true\" xmlns:c=\"" +
            kEnumeradores +
            "\"/><b:NumeroCarga>C-1</b:NumeroCarga></b:CargaIntegracao><b:CargaIntegracao>"
            "<b:DiasRestricaoEntrega xmlns:c=\"" +
            kEnumeradores +
            "\"><c:DiaSemana>Segunda</c:DiaSemana><c:DiaSemana>Sexta</c:DiaSemana>"
            "</b:DiasRestricaoEntrega><b:NumeroCarga>C-2</b:NumeroCarga></b:CargaIntegracao>"
            "</a:Objeto><a:Status>true</a:Status>"));
    soap::HttpRio rio(service.url());
    Protocolos4 protocolo;
    protocolo.protocoloIntegracaoCarga = 7;

    const auto result = ICargas(rio).BuscarCarga(&protocolo);

    ASSERT_EQ(result->Objeto.size(), 2u);
    // A nil array leaves the member unassigned. The NumeroCarga after it is still read.
    EXPECT_FALSE(result->Objeto[0]->DiasRestricaoEntrega.assigned());
    EXPECT_EQ(result->Objeto[0]->NumeroCarga.value(), "C-1");
    const auto& second = result->Objeto[1]->DiasRestricaoEntrega;
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0], DiaSemana::Segunda);
    EXPECT_EQ(second[1], DiaSemana::Sexta);
}

struct AddedMember {
    const char* name;
    std::string result;  // the AdicionarCarga result's members
    // Also the branch to expect: an empty text means the call must succeed, and any other text
    // means a ResponseError whose message contains it.
    const char* error;   // part of the message; empty when the answer reads
};

TEST_F(ToolkitAnswers, MembersANewerServiceAddedAreSkippedInTheirOwnNamespace) {
    const std::string protocols = "<b:protocoloIntegracaoCarga>41</b:protocoloIntegracaoCarga>";
    // The first two cases add unknown members in namespaces the contract already uses, and these
    // are skipped. The third uses a foreign namespace, and the fourth puts a known name in the
    // wrong namespace; both must be refused.
    const AddedMember cases[] = {
        {"in the result wrapper",
         "<a:CodigoMensagem>0</a:CodigoMensagem><a:CodigoRastreio><a:Origem>web</a:Origem>"
         "</a:CodigoRastreio><a:Objeto" +
             kCargaNs + ">" + protocols + "</a:Objeto><a:Status>true</a:Status>",
         ""},
        {"in the protocols",
         "<a:Objeto" + kCargaNs + "><b:NumeroCTe i:nil=\"true\"/>" + protocols +
             "<b:Rastreio>R-1</b:Rastreio></a:Objeto><a:Status>true</a:Status>",
         ""},
        {"in a namespace the contract does not use",
         "<a:Objeto" + kCargaNs + ">" + protocols +
             "<x:Rastreio xmlns:x=\"urn:outro\">R-1</x:Rastreio></a:Objeto>",
         "AdicionarCargaResult/Objeto/Rastreio: unknown element in Protocolos4"},
        {"a known member in another namespace",
         "<a:Objeto" + kCargaNs +
             "><a:protocoloIntegracaoCarga>41</a:protocoloIntegracaoCarga>"
             "</a:Objeto>",
         "Objeto/protocoloIntegracaoCarga: unknown element in Protocolos4 (namespace"},
    };
    for (const AddedMember& c : cases) {
        SCOPED_TRACE(c.name);
        LocalService service(wcfAnswer("AdicionarCarga", c.result));
        soap::HttpRio rio(service.url());
        CargaIntegracao2 carga;
        try {
            const auto result = ICargas(rio).AdicionarCarga(&carga);
            EXPECT_STREQ(c.error, "");
            // 41 is the value of the protocols string shared by all cases, read past the skipped
            // members.
            EXPECT_EQ(result->Objeto->protocoloIntegracaoCarga.value(), 41);
            EXPECT_TRUE(result->Status.value());
        } catch (const soap::ResponseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            EXPECT_STRNE(c.error, "") << e.what();
        }
    }
}

// A postal code answer as Axis writes RPC/encoded results: every struct and shared string an
// independent multiRef element beside the response, referred to by href.
const std::string kAxisStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
    "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\"><soapenv:Body>";
const std::string kAxisResponse =
    "<ns1:ConsultaCepResponse soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/"
    "encoding/\" xmlns:ns1=\"urn:U_SDM-ISDMCep\"><ConsultaCepReturn href=\"#id0\"/>"
    "</ns1:ConsultaCepResponse>";
// id0 is the array and refers to id1 and id2. Both structs share the strings id3 and id4, so one
// multiRef is resolved more than once.
const std::string kAxisReferences =
    "<multiRef id=\"id0\" soapenc:root=\"0\" xsi:type=\"soapenc:Array\" "
    "soapenc:arrayType=\"ns2:CepStruct[2]\" xmlns:ns2=\"urn:ActionWebService\">"
    "<item href=\"#id1\"/><item href=\"#id2\"/></multiRef>"
    "<multiRef id=\"id1\" soapenc:root=\"0\" xsi:type=\"ns3:CepStruct\" "
    "xmlns:ns3=\"urn:ActionWebService\"><cod_munic xsi:type=\"xsd:string\">3550308</cod_munic>"
    "<cep xsi:type=\"xsd:string\">01001000</cep><endereco href=\"#id3\"/>"
    "<uf xsi:type=\"xsd:string\">SP</uf><nome_munic href=\"#id4\"/>"
    "<bairro xsi:type=\"xsd:string\">S\xC3\xA9</bairro></multiRef>"
    "<multiRef id=\"id2\" soapenc:root=\"0\" xsi:type=\"ns4:CepStruct\" "
    "xmlns:ns4=\"urn:ActionWebService\"><cod_munic xsi:type=\"xsd:string\">3550308</cod_munic>"
    "<cep xsi:type=\"xsd:string\">01001001</cep><endereco href=\"#id3\"/>"
    "<uf xsi:type=\"xsd:string\">SP</uf><nome_munic href=\"#id4\"/>"
    "<bairro xsi:type=\"xsd:string\">S\xC3\xA9</bairro></multiRef>"
    "<multiRef id=\"id3\" soapenc:root=\"0\" xsi:type=\"xsd:string\">Pra\xC3\xA7"
    "a da S\xC3\xA9</multiRef>"
    "<multiRef id=\"id4\" soapenc:root=\"0\" xsi:type=\"xsd:string\">S\xC3\xA3o Paulo</multiRef>";
const std::string kAxisEnd = "</soapenv:Body></soapenv:Envelope>";

TEST_F(ToolkitAnswers, RpcEncodedMultiReferenceValuesAreRead) {
    // Independent elements usually follow the response; they may as well come first.
    for (const std::string& body :
         {kAxisResponse + kAxisReferences, kAxisReferences + kAxisResponse}) {
        LocalService service(kAxisStart + body + kAxisEnd);
        soap::HttpRio rio(service.url());

        const auto found = services::WS_CEP::ISDMCep(rio).ConsultaCep("hash", "01001", "");

        ASSERT_EQ(found.size(), 2u);
        EXPECT_EQ(found[0]->cep.value(), "01001000");
        EXPECT_EQ(found[1]->cep.value(), "01001001");
        // The second struct gets id3 from the same multiRef as the first, so a shared value is
        // read for every reference to it.
        EXPECT_EQ(found[1]->endereco.value(),
                  "Pra\xC3\xA7"
                  "a da S\xC3\xA9");
        EXPECT_EQ(found[0]->nome_munic.value(), "S\xC3\xA3o Paulo");
        EXPECT_EQ(found[1]->bairro.value(), "S\xC3\xA9");
    }
}

TEST_F(ToolkitAnswers, RpcEncodedReferenceCycleIsRefused) {
    // The array refers to id1, and id1's cep refers back to id1, so following the references never
    // ends unless a cycle is detected.
    LocalService service(kAxisStart + kAxisResponse +
                         "<multiRef id=\"id0\" soapenc:root=\"0\" xsi:type=\"soapenc:Array\">"
                         "<item href=\"#id1\"/></multiRef><multiRef id=\"id1\" soapenc:root=\"0\">"
                         "<cep href=\"#id1\"/></multiRef>" +
                         kAxisEnd);
    soap::HttpRio rio(service.url());
    try {
        services::WS_CEP::ISDMCep(rio).ConsultaCep("hash", "01001", "");
        FAIL() << "no exception";
    } catch (const soap::ResponseError& e) {
        // The error names the element, the accessor and the reference that closes the cycle.
        EXPECT_NE(std::string(e.what()).find("multiRef/cep: reference \"#id1\" leads back to "
                                             "itself (a reference cycle)"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(ToolkitAnswers, Latin1RequestCarriesOtherCharactersAsReferences) {
    // The service answers in Latin-1 and records the request body in `service.body`.
    LocalService service(LocalService::Answer(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><E:Envelope "
        "xmlns:E=\"http://schemas.xmlsoap.org/soap/envelope/\"><E:Body><n:averbaCTeResponse "
        "xmlns:n=\"urn:ATMWebSvr\"><return>OK</return></n:averbaCTeResponse></E:Body>"
        "</E:Envelope>",
        "text/xml; charset=ISO-8859-1"));
    soap::HttpRio rio(service.url());
    // A euro sign, typographic quotes, an en dash and an emoji beside Latin-1 letters.
    const std::string xml =
        "<obs>\xE2\x82\xAC 10 \xE2\x80\x9C\x61\xC3\xA7\xC3\xA3o\xE2\x80\x9D "
        "\xE2\x80\x93 ok \xF0\x9F\x98\x80</obs>";

    // The call returns the "OK" text of the Latin-1 answer.
    EXPECT_EQ(services::U_AverbacaoSeguroATM::ATMWebSvrPortType(rio).averbaCTe("jos\xC3\xA9", "s",
                                                                               "1", xml),
              "OK");

    // Characters Latin-1 cannot hold are written as decimal character references, while the
    // Latin-1 letters around them are written as single bytes.
    EXPECT_NE(service.body.find("&#8364; 10 &#8220;a\xE7\xE3o&#8221; &#8211; ok &#128512;"),
              std::string::npos)
        << service.body;
    EXPECT_NE(service.body.find("jos\xE9"), std::string::npos);
    // What the service's XML reader makes of it: the text as the caller gave it.
    const XmlDoc doc(service.body, {{"n", "urn:ATMWebSvr"}});
    // Once the request is parsed, the references and the Latin-1 bytes read back as the same UTF-8
    // text the caller passed.
    EXPECT_EQ(doc.text("/env:Envelope/env:Body/n:averbaCTe/xmlCTe"), xml);
    EXPECT_EQ(doc.text("/env:Envelope/env:Body/n:averbaCTe/usuario"), "jos\xC3\xA9");
}

TEST_F(ToolkitAnswers, LargeValuesAreReadUpToTheAnswerSizeLimit) {
    // A base64 document of 12 MiB in a string result.
    std::string document(12 * 1024 * 1024, 'A');
    // Every 77th character becomes a lowercase letter from 'a' + i % 26: i = 0 gives 'a', i = 77
    // gives 'z'. A value cut or shifted anywhere then fails the comparison.
    for (std::size_t i = 0; i < document.size(); i += 77)
        document[i] = static_cast<char>('a' + i % 26);
    LocalService service(wcfAnswer("BuscarDocumentoCIOT", "<a:Objeto>" + document +
                                                              "</a:Objeto><a:Status>true"
                                                              "</a:Status>"));
    soap::HttpRio rio(service.url());

    const auto result = ICargas(rio).BuscarDocumentoCIOT(3);
    EXPECT_EQ(result->Objeto.value(), document);

    // 8 * 1024 * 1024 = 8388608, the number in the expected message. The answer is larger than
    // that, so the same call must now fail.
    rio.setMaxResponseSize(8 * 1024 * 1024);
    try {
        ICargas(rio).BuscarDocumentoCIOT(3);
        FAIL() << "no exception";
    } catch (const http::ResponseTooLarge& e) {
        EXPECT_STREQ(e.what(), "The answer is too large: more than 8388608 bytes");
    }
}

TEST_F(ToolkitAnswers, SilentServiceEndsTheCallAtItsTimeLimit) {
    // The service accepts the call and never answers, so only the rio's timeout can end it.
    LocalService service(LocalService::Answer::none());
    soap::HttpRio rio(service.url());
    rio.setTimeout(std::chrono::milliseconds(300));
    const auto start = std::chrono::steady_clock::now();
    try {
        ICargas(rio).FecharCarga(1);
        FAIL() << "no exception";
    } catch (const http::TransportError& e) {
        EXPECT_NE(std::string(e.what()).find("timed out"), std::string::npos) << e.what();
    }
    // The bound is loose on purpose. It only checks that the 300 ms timeout ended the call, not a
    // default or a wait without end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST_F(ToolkitAnswers, EveryCallHasLimitsThatCanBeChangedButNotRemoved) {
    // The canned transport records the settings of each request in `settings`, one entry per call.
    auto transport = std::make_unique<cargas_test::CannedTransport>(
        cargas_test::soapAnswer("<t:FecharCargaResponse/>"));
    cargas_test::CannedTransport& sent = *transport;
    soap::HttpRio rio("http://127.0.0.1:9/cargas", std::move(transport));
    ICargas(rio).FecharCarga(1);
    ASSERT_EQ(sent.settings.size(), 1u);
    // Defaults when nothing has been set: a 60-second timeout and 64 * 1024 * 1024 = 67108864
    // bytes.
    EXPECT_EQ(sent.settings[0].timeout, std::chrono::seconds(60));
    EXPECT_EQ(sent.settings[0].maxResponseSize, 64u * 1024 * 1024);

    // Zero or negative timeouts, a zero size and any size above kLargestMaxResponseSize are
    // refused with core::Error. No limit can be turned off.
    EXPECT_THROW(rio.setTimeout(std::chrono::milliseconds(0)), core::Error);
    EXPECT_THROW(rio.setTimeout(std::chrono::milliseconds(-5)), core::Error);
    EXPECT_THROW(rio.setMaxResponseSize(0), core::Error);
    EXPECT_THROW(rio.setMaxResponseSize(soap::kLargestMaxResponseSize + 1), core::Error);
    rio.setTimeout(std::chrono::minutes(5));
    // The largest size is accepted itself, so the upper bound includes kLargestMaxResponseSize.
    rio.setMaxResponseSize(soap::kLargestMaxResponseSize);
    ICargas(rio).FecharCarga(1);
    // settings[1] belongs to the second call and carries the new values.
    EXPECT_EQ(sent.settings[1].timeout, std::chrono::minutes(5));
    EXPECT_EQ(sent.settings[1].maxResponseSize, soap::kLargestMaxResponseSize);
}

TEST_F(ToolkitAnswers, DateTimesKeepTheirPrecisionAndTheEndOfADay) {
    LocalService service(std::string(
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
        "<BuscaSMPResponse xmlns=\"http://tempuri.org/\"><BuscaSMPResult "
        "xmlns:a=\"http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo.Retorno\" "
        "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><TransacaoOk "
        "xmlns=\"http://schemas.datacontract.org/2004/07/ApisulLog.Modelo.Retorno\">true"
        "</TransacaoOk><a:SMP xmlns:b=\"http://schemas.datacontract.org/2004/07/"
        "ApisulLog.Integracao.Modelo\"><b:DataInicioViagem>2026-12-15T08:00:00.1234567-03:00"
        "</b:DataInicioViagem><b:Motoristas><b:MotoristaModeloIntegracao><b:DataInclusao>"
        "2026-12-14T24:00:00</b:DataInclusao><b:Nome>Ana</b:Nome></b:MotoristaModeloIntegracao>"
        "<b:MotoristaModeloIntegracao><b:DataInclusao "
        "i:nil=\"true\"/></b:MotoristaModeloIntegracao>"
        "</b:Motoristas></a:SMP></BuscaSMPResult></BuscaSMPResponse></s:Body></s:Envelope>"));
    soap::HttpRio rio(service.url());
    services::ApisulLog::BuscaSMPModeloIntegracao2 busca;
    busca.IdSMP = 9;

    const auto result = services::ApisulLog::ISMP(rio).BuscaSMP(77, &busca);

    ASSERT_NE(result->SMP.get(), nullptr);
    // text() gives the value as it was sent, with seven fraction digits and the -03:00 offset
    // kept.
    EXPECT_EQ(result->SMP->DataInicioViagem.value().text(), "2026-12-15T08:00:00.1234567-03:00");
    const auto& motoristas = result->SMP->Motoristas;
    ASSERT_EQ(motoristas.size(), 2u);
    // 24:00:00 on the 14th is the end of that day; it reads as 00:00:00 on the 15th.
    EXPECT_EQ(motoristas[0]->DataInclusao.value().text(), "2026-12-15T00:00:00");
    // A nil date leaves the member unassigned, apart from a date that is present.
    EXPECT_FALSE(motoristas[1]->DataInclusao.assigned());
}

TEST_F(ToolkitAnswers, NilTextItemsStayApartFromEmptyOnes) {
    LocalService service(
        wcfAnswer("BuscarListaReciboValePedagio",
                  "<a:Objeto xmlns:b=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\">"
                  "<b:string>recibo-1</b:string><b:string i:nil=\"true\"/><b:string/></a:Objeto>"));
    soap::HttpRio rio(service.url());

    const auto result = ICargas(rio).BuscarListaReciboValePedagio(5);

    const auto& recibos = result->Objeto;
    ASSERT_EQ(recibos.size(), 3u);
    EXPECT_EQ(recibos[0], "recibo-1");
    // Index 1 was sent with i:nil="true" and index 2 as an empty element. The array keeps the two
    // apart: only index 1 is nil, and index 2 is the empty string.
    EXPECT_TRUE(recibos.isNil(1));
    EXPECT_FALSE(recibos.isNil(2));
    EXPECT_EQ(recibos[2], "");
}

struct DocumentType {
    const char* name;
    std::string prolog;  // before the envelope
    std::string message;
};

// `latin1` (an ASCII envelope with Latin-1 letters) in UTF-16 with its byte order mark.
std::string utf16(const std::string& latin1, bool bigEndian) {
    // The byte order mark comes first: FF FE for little-endian, FE FF for big-endian.
    std::string text = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // Each Latin-1 byte is equal to its code point, so one zero byte next to it makes a UTF-16
    // unit. In little-endian the zero comes after: 'A' becomes "A\0".
    for (const char c : latin1) {
        if (bigEndian)
            text += '\0';
        text += c;
        if (!bigEndian)
            text += '\0';
    }
    return text;
}

// A byte order mark says what the text is, whatever the header says (a gateway's default).
TEST_F(ToolkitAnswers, AnswersInUtf16WithAByteOrderMarkReadWhateverTheHeaderSays) {
    struct Case {
        const char* name;
        bool bigEndian;
        const char* contentType;
    };
    // In every case the header names no charset or a different one, so only the byte order mark
    // can give the right decoding.
    const Case cases[] = {
        {"UTF-16LE, header Latin-1", false, "text/xml; charset=ISO-8859-1"},
        {"UTF-16BE, header UTF-8", true, "text/xml; charset=utf-8"},
        {"UTF-16LE, no charset", false, "text/xml"},
    };
    const std::string answer = wcfAnswer("FecharCarga",
                                         "<a:Mensagem>A\xE7\xE3o conclu\xED"
                                         "da</a:Mensagem>"
                                         "<a:Status>true</a:Status>");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalService service(LocalService::Answer(utf16(answer, c.bigEndian), c.contentType));
        soap::HttpRio rio(service.url());
        const auto result = ICargas(rio).FecharCarga(1);
        // The Latin-1 letters of the answer come back as their UTF-8 forms.
        EXPECT_EQ(result->Mensagem.value(),
                  "A\xC3\xA7\xC3\xA3o conclu\xC3\xAD"
                  "da");
        EXPECT_TRUE(result->Status.value());
    }
}

struct PeerFault {
    const char* name;
    std::string answer;
    const char* contentType;
    const char* code;
    const char* codeNamespace;
    const char* text;
    const char* detailRoot;  // the detail element, in XPath
};

// A fault as SOAP 1.1 and 1.2 peers send it with HTTP 500: its text, its code with the namespace
// the code's prefix stands for, and its detail as a document that declares what it uses (here
// prefixes declared on the envelope).
TEST_F(ToolkitAnswers, FaultsGiveTheirTextCodeAndDetailAsSent) {
    // The detail uses the e and xsi prefixes, which are declared only on the envelope of each
    // answer.
    const std::string detail11 =
        "<detail><e:ErroServico><e:Codigo>42</e:Codigo><e:Tipo xsi:type=\"e:Grave\">x</e:Tipo>"
        "</e:ErroServico></detail>";
    const std::string detail12 =
        "<env:Detail><e:ErroServico><e:Codigo>42</e:Codigo><e:Tipo xsi:type=\"e:Grave\">x"
        "</e:Tipo></e:ErroServico></env:Detail>";
    // The SOAP 1.1 faultcode has spaces around it, and the expected code has none. In SOAP 1.2 the
    // top Code value is expected, not the Subcode, and the first Reason text, not the English one.
    const PeerFault cases[] = {
        {"SOAP 1.1",
         "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:e=\"urn:erros\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
         "<s:Body><s:Fault><faultcode> e:Negado </faultcode><faultstring>Token inv\xC3\xA1lido"
         "</faultstring>" +
             detail11 + "</s:Fault></s:Body></s:Envelope>",
         "text/xml; charset=utf-8", "e:Negado", "urn:erros", "Token inv\xC3\xA1lido", "detail"},
        {"SOAP 1.2",
         "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
         "xmlns:e=\"urn:erros\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
         "<env:Body><env:Fault><env:Code><env:Value>env:Receiver</env:Value><env:Subcode>"
         "<env:Value>e:Fora</env:Value></env:Subcode></env:Code><env:Reason>"
         "<env:Text xml:lang=\"pt\">Servi\xC3\xA7o indispon\xC3\xADvel</env:Text>"
         "<env:Text xml:lang=\"en\">Service unavailable</env:Text></env:Reason>" +
             detail12 + "</env:Fault></env:Body></env:Envelope>",
         "application/soap+xml; charset=utf-8", "env:Receiver",
         "http://www.w3.org/2003/05/soap-envelope", "Servi\xC3\xA7o indispon\xC3\xADvel",
         "s12:Detail"},
    };
    for (const PeerFault& c : cases) {
        SCOPED_TRACE(c.name);
        LocalService service(LocalService::Answer(c.answer, c.contentType, 500));
        soap::HttpRio rio(service.url());
        try {
            ICargas(rio).FecharCarga(1);
            ADD_FAILURE() << "no exception";
        } catch (const soap::Fault& fault) {
            EXPECT_EQ(fault.code(), c.code);
            EXPECT_EQ(fault.codeNamespace(), c.codeNamespace);
            EXPECT_EQ(fault.text(), c.text);
            EXPECT_EQ(fault.httpStatus(), 500);
            // The detail must be a document of its own. The XPath only matches if e is declared
            // inside it, since the envelope that declared e is gone.
            const XmlDoc detail(fault.detail(),
                                {{"e", "urn:erros"},
                                 {"s11", "http://schemas.xmlsoap.org/soap/envelope/"},
                                 {"s12", "http://www.w3.org/2003/05/soap-envelope"}});
            const std::string error = "/" + std::string(c.detailRoot) + "/e:ErroServico";
            EXPECT_EQ(detail.text(error + "/e:Codigo"), "42") << fault.detail();
            // The type's prefix, a value the reader of the detail resolves, stays bound.
            EXPECT_EQ(detail.count(error + "/e:Tipo[namespace::e = 'urn:erros']"), 1);
        }
    }
}

TEST_F(ToolkitAnswers, AnswerWithADocumentTypeDeclarationIsRefused) {
    // Each entity ten of the one before: a billion characters from a few hundred.
    std::string laughs = "<!ENTITY l0 \"haha\">";
    // l1 is ten references to l0, and so on up to l9. So l9 stands for 10^9 copies of "haha", 4 *
    // 10^9 characters.
    for (int i = 1; i < 10; ++i) {
        std::string tenOfThePrevious;
        for (int j = 0; j < 10; ++j)
            tenOfThePrevious += "&l" + std::to_string(i - 1) + ";";
        laughs += "<!ENTITY l" + std::to_string(i) + " \"" + tenOfThePrevious + "\">";
    }
    // Internal, external and nested entities, and an external subset with no entity at all. Every
    // one is refused, because any document type declaration is refused.
    const DocumentType cases[] = {
        {"internal entity", "<!DOCTYPE s:Envelope [<!ENTITY marca \"ACME\">]>", "&marca;"},
        {"external entity", "<!DOCTYPE s:Envelope [<!ENTITY f SYSTEM \"file:///etc/hostname\">]>",
         "&f;"},
        {"entities inside entities", "<!DOCTYPE s:Envelope [" + laughs + "]>", "&l9;"},
        {"external subset only", "<!DOCTYPE s:Envelope SYSTEM \"http://127.0.0.1:9/envelope.dtd\">",
         "texto"},
    };
    for (const DocumentType& c : cases) {
        SCOPED_TRACE(c.name);
        LocalService service(
            c.prolog + wcfAnswer("FecharCarga", "<a:Mensagem>" + c.message + "</a:Mensagem>"));
        soap::HttpRio rio(service.url());
        try {
            ICargas(rio).FecharCarga(1);
            ADD_FAILURE() << "no exception";
        } catch (const soap::ResponseError& e) {
            // The exact same message for all four cases shows the refusal happens before any
            // entity is looked at.
            EXPECT_STREQ(e.what(),
                         "The response carries a document type declaration (DTD), "
                         "which SOAP does not allow in a message");
        }
    }
}

TEST_F(ToolkitAnswers, FaultWithADocumentTypeExpandsNothing) {
    // 8 KB of declarations that would give 80 KB of fault text.
    const std::string entities = "<!ENTITY k \"" + std::string(8000, 'k') + "\">";
    std::string uses;
    for (int i = 0; i < 10; ++i)
        uses += "&k;";
    LocalService service(LocalService::Answer(
        "<!DOCTYPE s:Envelope [" + entities +
            "]><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
            "<s:Fault><faultcode>s:Server</faultcode><faultstring>" +
            uses + "</faultstring></s:Fault></s:Body></s:Envelope>",
        "text/xml; charset=utf-8", 500));
    soap::HttpRio rio(service.url());
    try {
        ICargas(rio).FecharCarga(1);
        FAIL() << "no exception";
    } catch (const soap::HttpStatusError& e) {
        EXPECT_EQ(e.status(), 500);
        EXPECT_LT(std::string(e.what()).size(), 100u) << e.what();
    }
}

}  // namespace
