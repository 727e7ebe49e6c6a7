// Answers nested past what any service sends, as a hostile peer or a broken one could write
// them: through a recursive contract (a border's other side has its own other side), and as
// plain elements anywhere in the message, literal and SOAP-encoded, with references and without.
// (References chained one to the next: ServiceStyles.) Each ends its call with a ResponseError;
// none may take the reader past its stack.
#include <gtest/gtest.h>

#include <string>

#include "local_service.h"
#include "platform/soap/errors.h"
#include "services/WSCargas.h"
#include "services/WS_CEP.h"
#include "services/bindings.h"

namespace {

using services_test::LocalService;
using namespace services::WSCargas;

std::string repeated(const std::string& text, std::size_t times) {
    std::string result;
    result.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        result += text;
    return result;
}

// A BuscarCarga answer whose load has a border `borders` deep: each border's other side is the
// next one. `inside` goes in the innermost border.
std::string borderAnswer(std::size_t borders, const std::string& inside = {}) {
    const std::string open = "<l:FronteiraOutroLado>";
    const std::string close = "</l:FronteiraOutroLado>";
    return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
           "<BuscarCargaResponse xmlns=\"http://tempuri.org/\"><BuscarCargaResult "
           "xmlns:a=\"http://schemas.datacontract.org/2004/07/ZIZ.WebService\">"
           "<a:Objeto xmlns:b=\"http://schemas.datacontract.org/2004/07/"
           "Dominio.ObjetosDeValor.WebService.Carga\" xmlns:l=\"http://schemas.datacontract.org/"
           "2004/07/Dominio.ObjetosDeValor.Embarcador.Logistica\"><b:CargaIntegracao>"
           "<b:Fronteira>" +
           repeated(open, borders - 1) + "<l:Descricao>fim</l:Descricao>" + inside +
           repeated(close, borders - 1) +
           "</b:Fronteira></b:CargaIntegracao></a:Objeto></BuscarCargaResult>"
           "</BuscarCargaResponse></s:Body></s:Envelope>";
}

std::size_t bordersOf(const Fronteira2* border, std::string& innermost) {
    std::size_t count = 0;
    for (; border != nullptr; border = border->FronteiraOutroLado.get()) {
        ++count;
        innermost = border->Descricao.value();
    }
    return count;
}

class DeepAnswers : public ::testing::Test {
  protected:
    void SetUp() override { services::ensureBindingsRegistered(); }
};

// The result is one level, the load a second, and each border one more.
TEST_F(DeepAnswers, ObjectsNestUpToTheLimitAndNoFurther) {
    struct Case {
        std::size_t borders;
        std::size_t nestingLimit;
        const char* error;  // the end of the message; empty when the answer reads
    };
    const std::string pastDefault =
        "objects nest more than 256 levels deep, past the limit of the "
        "reader";
    const Case cases[] = {
        {254, soap::ReadLimits::kDefaultNesting, ""},
        {255, soap::ReadLimits::kDefaultNesting, pastDefault.c_str()},
        {11000, soap::ReadLimits::kDefaultNesting,
         "The response nests its elements more than 1024 levels deep"},
        {8, 10, ""},
        {9, 10, "objects nest more than 10 levels deep, past the limit of the reader"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.borders) + " borders, limit " +
                     std::to_string(c.nestingLimit));
        LocalService service(borderAnswer(c.borders));
        soap::HttpRio rio(service.url());
        rio.setReadLimits({c.nestingLimit, soap::ReadLimits::kDefaultXmlDepth});
        Protocolos4 protocolo;
        try {
            const auto result = ICargas(rio).BuscarCarga(&protocolo);
            ASSERT_EQ(std::string(c.error), "") << "the answer was read";
            ASSERT_EQ(result->Objeto.size(), 1u);
            std::string innermost;
            EXPECT_EQ(bordersOf(result->Objeto[0]->Fronteira.get(), innermost), c.borders);
            EXPECT_EQ(innermost, "fim");
        } catch (const soap::ResponseError& e) {
            const std::string message = e.what();
            ASSERT_NE(std::string(c.error), "") << message;
            if (message.starts_with("Element ")) {
                // The path of an element that deep: its first and last names.
                EXPECT_EQ(message,
                          "Element BuscarCargaResponse/BuscarCargaResult/Objeto/"
                          "CargaIntegracao/Fronteira/FronteiraOutroLado/.../"
                          "FronteiraOutroLado/FronteiraOutroLado/FronteiraOutroLado/"
                          "FronteiraOutroLado/FronteiraOutroLado/FronteiraOutroLado: " +
                              std::string(c.error));
            } else {
                EXPECT_EQ(message, c.error);
            }
        }
    }
}

// Elements the contract does not know nest as deep as they like up to the parser's bound, and
// are refused past it: a million levels stop the parser at the first level too many.
TEST_F(DeepAnswers, ElementsAnywhereAreBoundedByTheParser) {
    const std::string unknown =
        "<x:Extra xmlns:x=\"urn:outro\">" + repeated("<x:n>", 1'000'000) + "</x:Extra>";
    LocalService service(borderAnswer(3, unknown));
    soap::HttpRio rio(service.url());
    Protocolos4 protocolo;
    try {
        ICargas(rio).BuscarCarga(&protocolo);
        FAIL() << "no exception";
    } catch (const soap::ResponseError& e) {
        EXPECT_STREQ(e.what(), "The response nests its elements more than 1024 levels deep");
    }
}

const std::string kEncodedStart =
    "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\"><soapenv:Body>"
    "<ns1:ConsultaCepResponse soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/"
    "encoding/\" xmlns:ns1=\"urn:U_SDM-ISDMCep\"><ConsultaCepReturn href=\"#id0\"/>"
    "</ns1:ConsultaCepResponse><multiRef id=\"id0\" soapenc:root=\"0\" "
    "xsi:type=\"soapenc:Array\"><item href=\"#id1\"/></multiRef>";

// Asks the service for a CEP: the answer gives the one CEP when `read`, else the reading ends
// at the element depth bound.
void expectCepReadOrTooDeep(soap::HttpRio& rio, bool read) {
    try {
        const auto found = services::WS_CEP::ISDMCep(rio).ConsultaCep("hash", "01001", "");
        EXPECT_TRUE(read);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0]->cep.value(), "01001000");
    } catch (const soap::ResponseError& e) {
        EXPECT_FALSE(read) << e.what();
        EXPECT_STREQ(e.what(), "The response nests its elements more than 1024 levels deep");
    }
}

// An RPC/encoded answer with one reference and elements nested deep beside it: within the
// element bound the reference is found without recursion, past it the answer is refused.
TEST_F(DeepAnswers, EncodedReferencesBesideDeepElements) {
    struct Case {
        std::size_t depth;
        std::size_t xmlDepthLimit;
        bool read;
    };
    const Case cases[] = {
        {50'000, soap::ReadLimits::kDefaultXmlDepth, false},
        {8'000, soap::ReadLimits::kMaxXmlDepth, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + " levels");
        const std::string deep = "<multiRef soapenc:root=\"0\">" + repeated("<d>", c.depth) +
                                 "<cep id=\"id1\"><cep>01001000</cep></cep>" +
                                 repeated("</d>", c.depth) + "</multiRef>";
        LocalService service(kEncodedStart + deep + "</soapenv:Body></soapenv:Envelope>");
        soap::HttpRio rio(service.url());
        rio.setReadLimits({soap::ReadLimits::kDefaultNesting, c.xmlDepthLimit});
        expectCepReadOrTooDeep(rio, c.read);
    }
}

// An RPC/encoded answer that holds its values in place, no reference among them, is read as it
// streams in: elements the contract does not know nest up to the element bound and no further,
// and the first level too many ends the reading, however deep the answer goes.
TEST_F(DeepAnswers, EncodedAnswersWithoutReferencesAreBoundedAsTheyStream) {
    struct Case {
        std::size_t depth;
        bool read;
    };
    const Case cases[] = {{1'000, true}, {1'100, false}, {1'000'000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + " levels");
        const std::string answer =
            "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\"><soapenv:Body>"
            "<ns1:ConsultaCepResponse soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/"
            "encoding/\" xmlns:ns1=\"urn:U_SDM-ISDMCep\"><ConsultaCepReturn "
            "xsi:type=\"soapenc:Array\"><item><cep>01001000</cep><extra>" +
            repeated("<d>", c.depth) + repeated("</d>", c.depth) +
            "</extra></item></ConsultaCepReturn></ns1:ConsultaCepResponse>"
            "</soapenv:Body></soapenv:Envelope>";
        LocalService service(answer);
        soap::HttpRio rio(service.url());
        expectCepReadOrTooDeep(rio, c.read);
    }
}

TEST_F(DeepAnswers, LimitsCanBeSetWithinTheirRangeOnly) {
    soap::HttpRio rio("http://127.0.0.1:9/svc");
    const soap::ReadLimits refused[] = {
        {0, soap::ReadLimits::kDefaultXmlDepth},
        {soap::ReadLimits::kMaxNesting + 1, soap::ReadLimits::kDefaultXmlDepth},
        {soap::ReadLimits::kDefaultNesting, 0},
        {soap::ReadLimits::kDefaultNesting, soap::ReadLimits::kMaxXmlDepth + 1},
    };
    for (const soap::ReadLimits& limits : refused)
        EXPECT_THROW(rio.setReadLimits(limits), core::Error);
    EXPECT_EQ(rio.readLimits().nesting, soap::ReadLimits::kDefaultNesting);
    EXPECT_EQ(rio.readLimits().xmlDepth, soap::ReadLimits::kDefaultXmlDepth);
}

}  // namespace
