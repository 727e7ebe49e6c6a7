// erpctl soap envelope against what a call really sends: the same operation called with every
// argument at its default, its request caught by the local test service.
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <functional>
#include <map>
#include <memory>

#include "platform/soap/errors.h"
#include "services/U_AverbacaoSeguroATM.h"
#include "services/WSCargas.h"
#include "services/WSIntegracaoRavex.h"
#include "services/WS_CEP.h"
#include "services/bindings.h"
#include "tests/apps/erpctl/erpctl_process.h"
#include "tests/services/local_service.h"

namespace erpctl_test {
namespace {

using services_test::LocalService;

// What erpctl printed: the request line, the headers and the body.
struct PrintedRequest {
    std::string method;
    std::string url;
    std::map<std::string, std::string> headers;
    std::string body;
};

PrintedRequest parsePrinted(const std::string& out) {
    PrintedRequest printed;
    const std::size_t lineEnd = out.find('\n');
    const std::string requestLine = out.substr(0, lineEnd);
    printed.method = requestLine.substr(0, requestLine.find(' '));
    printed.url = requestLine.substr(requestLine.find(' ') + 1);
    std::size_t at = lineEnd + 1;
    for (std::size_t end = out.find('\n', at); end != std::string::npos && end != at;
         at = end + 1, end = out.find('\n', at)) {
        const std::string header = out.substr(at, end - at);
        const std::size_t colon = header.find(": ");
        printed.headers[header.substr(0, colon)] = header.substr(colon + 2);
    }
    printed.body = out.substr(std::min(at + 1, out.size()));
    return printed;
}

// The document as libxml2 writes it back without the blanks between elements, so that the
// indented and the compact forms of one envelope compare equal.
std::string withoutLayout(const std::string& xml) {
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOBLANKS),
        xmlFreeDoc);
    if (!doc)
        return "(not XML) " + xml;
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpMemory(doc.get(), &text, &size);
    std::string result(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
    xmlFree(text);
    return result;
}

struct Operation {
    const char* interfaceName;
    const char* operation;
    std::function<void(soap::HttpRio&)> callWithDefaults;
};

TEST(ErpctlSoapEnvelope, PrintsTheRequestACallWithDefaultArgumentsSends) {
    services::ensureBindingsRegistered();
    using namespace services;
    const Operation operations[] = {
        {"ISDMCep", "ConsultaCep",
         [](soap::HttpRio& rio) { WS_CEP::ISDMCep(rio).ConsultaCep("", "", ""); }},
        {"ATMWebSvrPortType", "listaErros",
         [](soap::HttpRio& rio) {
             U_AverbacaoSeguroATM::ATMWebSvrPortType(rio).listaErros("", "", "");
         }},
        {"ICargas", "AverbarCarga",
         [](soap::HttpRio& rio) {
             WSCargas::ICargas(rio).AverbarCarga(0, 0, "", 0, "", WSCargas::FormaAverbacaoCTE{},
                                                 soap::Decimal());
         }},
        {"ICargas", "AdicionarCarga",
         [](soap::HttpRio& rio) { WSCargas::ICargas(rio).AdicionarCarga(nullptr); }},
        {"SiviraFullWebServiceHttpGet", "RetornarStatusVeiculo",
         [](soap::HttpRio& rio) {
             WSIntegracaoRavex::SiviraFullWebServiceHttpGet(rio).RetornarStatusVeiculo("", "", "");
         }},
        {"SiviraFullWebServiceHttpPost", "CancelarViagem",
         [](soap::HttpRio& rio) {
             WSIntegracaoRavex::SiviraFullWebServiceHttpPost(rio).CancelarViagem("", "", "", "", "",
                                                                                 "");
         }},
    };
    for (const Operation& op : operations) {
        SCOPED_TRACE(std::string(op.interfaceName) + "." + op.operation);
        LocalService service(std::string{});  // the answer does not matter here
        soap::HttpRio rio(service.url());
        EXPECT_THROW(op.callWithDefaults(rio), soap::ResponseError);

        const ErpctlRun run = runErpctl({"soap", "envelope", op.interfaceName, op.operation});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        PrintedRequest printed = parsePrinted(run.out);
        EXPECT_EQ(printed.method, service.method);
        ASSERT_TRUE(printed.url.starts_with("ENDPOINT")) << run.out;
        EXPECT_EQ("/svc" + printed.url.substr(8), service.target);
        EXPECT_EQ(printed.headers["Content-Type"], service.contentType);
        if (service.method == "GET") {
            EXPECT_EQ(printed.body, "");
        } else if (service.contentType == "application/x-www-form-urlencoded") {
            EXPECT_EQ(printed.body, service.body + "\n");
        } else {
            EXPECT_EQ(printed.headers["SOAPAction"], service.soapAction);
            EXPECT_EQ(withoutLayout(printed.body), withoutLayout(service.body));
        }
    }
}

TEST(ErpctlSoapEnvelope, RpcScalarsCarryTheirTypeAndAreNotNil) {
    const ErpctlRun run = runErpctl({"soap", "envelope", "ISDMCep", "ConsultaEndereco"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("<limit xsi:type=\"xsd:int\">0</limit>"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("<uf xsi:type=\"xsd:string\"/>"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("nil"), std::string::npos) << run.out;
}

TEST(ErpctlSoapEnvelope, UnknownInterfaceOrOperationIsAnError) {
    const ErpctlRun noInterface = runErpctl({"soap", "envelope", "INada", "X"});
    EXPECT_EQ(noInterface.exitCode, 1);
    EXPECT_NE(noInterface.err.find("no interface INada is registered"), std::string::npos);
    const ErpctlRun noOperation = runErpctl({"soap", "envelope", "ICargas", "Voar"});
    EXPECT_EQ(noOperation.exitCode, 1);
    EXPECT_NE(noOperation.err.find("ICargas has no operation Voar"), std::string::npos);
}

}  // namespace
}  // namespace erpctl_test
