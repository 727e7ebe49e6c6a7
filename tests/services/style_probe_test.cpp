/*
 * Tests that the generated StyleProbe bindings write and read each message style they declare:
 * RPC/encoded calls with typed accessors, var and out parameters, nil variants and href
 * references, a Latin-1 service, HTTP GET and POST form bindings, repeating unqualified fields,
 * escaped text results, and a namespace taken from the environment. Each test gets a rio from the
 * fixture. The rio's canned transport answers with one fixed response and keeps every request it
 * receives, so a test can check both the request that was written and the values read back. The
 * module registers once per process, in SetUp, with the environment variable set only around that
 * call.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>

#include "cargas_test_support.h"
#include "local_service.h"
#include "platform/soap/errors.h"
#include "services/StyleProbe.h"

namespace {

using namespace services::StyleProbe;
using cargas_test::CannedTransport;
using cargas_test::XmlDoc;

// Fixture that registers the module once and builds rios whose answers are canned.
class ServiceStyles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The flag is static, so it is shared by every test of the fixture and registerModule runs
        // only on the first SetUp of the process.
        static std::once_flag once;
        // The configured namespace is read when the module registers.
        std::call_once(once, [] {
            // The variable must be set before registerModule, because the namespace is read at
            // registration. Unsetting it right after keeps it out of every later call.
            setenv("ERP_SOAP_PROBE_NAMESPACE", "urn:probe-configured", 1);
            registerModule();
            unsetenv("ERP_SOAP_PROBE_NAMESPACE");
        });
    }

    // A rio whose transport answers `body` with `contentType`; `sent` shows the requests.
    soap::HttpRio& rioAnswering(std::string body,
                                std::string contentType = "text/xml; charset=utf-8") {
        // Every answer is a 200, so each test here exercises the reading of a normal response and
        // never the HTTP error path.
        http::Response response;
        response.status = 200;
        response.headers = {{"Content-Type", std::move(contentType)}};
        response.body = std::move(body);
        auto transport = std::make_unique<CannedTransport>(std::move(response));
        // `sent` does not own the transport; the rio owns it. The pointer stays valid only while
        // this rio lives.
        sent = transport.get();
        // Assigning the new unique_ptr destroys any rio built earlier, so each call to
        // rioAnswering starts with a transport that holds no requests.
        rio = std::make_unique<soap::HttpRio>("http://127.0.0.1:9/svc", std::move(transport));
        return *rio;
    }

    // Points at the transport of the most recent rio; its `requests` list the calls in the order
    // they were sent.
    CannedTransport* sent = nullptr;
    std::unique_ptr<soap::HttpRio> rio;
};

// Opens each canned RPC answer and binds the E, xsi, xsd and enc prefixes that the response bodies
// below use.
const std::string kEnvelopeStart =
    "<?xml version=\"1.0\"?><E:Envelope xmlns:E=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:enc=\"http://schemas.xmlsoap.org/soap/encoding/\"><E:Body>";
const std::string kEnvelopeEnd = "</E:Body></E:Envelope>";

TEST_F(ServiceStyles, RpcEncodedCallSendsTypedAccessorsAndReadsVarAndOutParameters) {
    IRpcProbe probe(rioAnswering(
        kEnvelopeStart +
        "<p:LookupResponse xmlns:p=\"urn:probe-rpc\"><return xsi:type=\"enc:Array\" "
        "enc:arrayType=\"q:ProbeStruct[2]\" xmlns:q=\"urn:probe\"><item xsi:type=\"q:ProbeStruct\">"
        "<cep xsi:type=\"xsd:string\">01001000</cep><uf>SP</uf><numero>10</numero></item>"
        "<item><cep>20000000</cep><uf>RJ</uf><numero>0</numero></item></return>"
        "<owner xsi:type=\"xsd:string\">changed</owner><count xsi:type=\"xsd:int\">2</count>"
        "</p:LookupResponse>" +
        kEnvelopeEnd));
    core::Variant owner("mine");
    std::int32_t count = -1;

    // `owner` is passed as a var parameter: it is sent and then overwritten from the answer.
    // `count` is an out parameter: it is only read back.
    const ProbeStructArray found = probe.Lookup("01001", 5, owner, count);

    ASSERT_EQ(sent->requests.size(), 1u);
    const http::Request& request = sent->requests[0];
    // The SOAPAction is the interface namespace and the operation name joined by '#', sent inside
    // double quotes.
    EXPECT_EQ(http::findHeader(request.headers, "SOAPAction"), "\"urn:probe-rpc#Lookup\"");
    const XmlDoc doc(request.body);
    // The call is matched by local name and namespace URI, so the check holds whatever prefix the
    // request writer chose.
    const std::string call =
        "/env:Envelope/env:Body/*[local-name()='Lookup' and namespace-uri()='urn:probe-rpc']";
    EXPECT_EQ(doc.text(call + "/@env:encodingStyle"), "http://schemas.xmlsoap.org/soap/encoding/");
    EXPECT_EQ(doc.text(call + "/cep"), "01001");
    EXPECT_EQ(doc.text(call + "/cep/@xsi:type"), "xsd:string");
    EXPECT_EQ(doc.text(call + "/limit/@xsi:type"), "xsd:int");
    EXPECT_EQ(doc.text(call + "/owner"), "mine");
    // An out parameter writes no element into the request; only the answer carries it.
    EXPECT_EQ(doc.count(call + "/count"), 0);  // out: nothing sent

    // The returned array has two items, one per item element in the answer. Its first item has
    // xsi:type and the second has none, so both forms are read.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->cep.value(), "01001000");
    EXPECT_EQ(found[1]->uf.value(), "RJ");
    // The var parameter now holds the answer's value in place of the "mine" that was sent.
    EXPECT_EQ(owner, core::Variant("changed"));
    EXPECT_EQ(count, 2);
}

TEST_F(ServiceStyles, VariantWithoutValueIsSentAsNil) {
    IRpcProbe probe(rioAnswering(kEnvelopeStart + "<p:LookupResponse xmlns:p=\"urn:probe-rpc\"/>" +
                                 kEnvelopeEnd));
    core::Variant owner;
    std::int32_t count = 5;
    const ProbeStructArray found = probe.Lookup("1", 1, owner, count);
    const XmlDoc doc(sent->requests.at(0).body);
    EXPECT_EQ(doc.text("//*[local-name()='Lookup']/owner/@xsi:nil"), "true");
    EXPECT_EQ(found.size(), 0u);
    // The answer has no count element, so the out parameter keeps the value 5 it had before the
    // call.
    EXPECT_EQ(count, 5);  // not in the answer: the caller's value stays
}

TEST_F(ServiceStyles, ReferenceToNoElementOfTheAnswerIsRefusedClearly) {
    // The href points at id1, but no element in the message has that id, so resolving the
    // reference must fail.
    IRpcProbe probe(
        rioAnswering(kEnvelopeStart +
                     "<p:LookupResponse xmlns:p=\"urn:probe-rpc\"><return href=\"#id1\"/>"
                     "</p:LookupResponse>" +
                     kEnvelopeEnd));
    core::Variant owner;
    std::int32_t count = 0;
    try {
        probe.Lookup("1", 1, owner, count);
        FAIL() << "no exception";
    } catch (const soap::ResponseError& e) {
        // The error names the path to the accessor and the missing reference, so a maintainer can
        // tell where the message broke.
        EXPECT_NE(std::string(e.what()).find(
                      "LookupResponse/return: reference \"#id1\" names no element of the message"),
                  std::string::npos)
            << e.what();
    }
}

// Objects reached through references nest as those written inside one another do: a chain of
// nodes, each referring to the next, in a message only four elements deep.
TEST_F(ServiceStyles, ReferencesChainedPastTheNestingLimitAreRefused) {
    struct Case {
        std::size_t nodes;
        bool read;
    };
    // The limit itself must read, one node past it must be refused, and a very long chain must be
    // refused the same way.
    const Case cases[] = {{soap::ReadLimits::kDefaultNesting, true},
                          {soap::ReadLimits::kDefaultNesting + 1, false},
                          {11'000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nodes) + " nodes");
        std::string nodes;
        for (std::size_t i = 1; i <= c.nodes; ++i) {
            // Node i carries its number as its name and an href to node i+1. The last node has no
            // next, so the chain ends there. With 3 nodes, n1 points to n2, n2 to n3, and n3
            // stops.
            nodes += "<multiRef id=\"n" + std::to_string(i) + "\" soapenc:root=\"0\"><name>" +
                     std::to_string(i) + "</name>" +
                     (i < c.nodes ? "<next href=\"#n" + std::to_string(i + 1) + "\"/>" : "") +
                     "</multiRef>";
        }
        services_test::LocalService service(
            "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\"><soapenv:Body>"
            "<p:ChainResponse xmlns:p=\"urn:probe-rpc\"><return href=\"#n1\"/></p:ChainResponse>" +
            nodes + "</soapenv:Body></soapenv:Envelope>");
        soap::HttpRio rio(service.url());
        try {
            // Chain gets a remote service here instead of the canned transport, so the whole
            // answer goes through the real HTTP path.
            const auto first = IRpcProbe(rio).Chain("n1");
            EXPECT_TRUE(c.read);
            std::size_t count = 0;
            std::string last;
            // Following next from the first node visits each node once; the count must equal
            // c.nodes and the last name must be the last number.
            for (const auto* node = first.get(); node != nullptr; node = node->next.get()) {
                ++count;
                last = node->name.value();
            }
            EXPECT_EQ(count, c.nodes);
            EXPECT_EQ(last, std::to_string(c.nodes));
        } catch (const soap::ResponseError& e) {
            EXPECT_FALSE(c.read) << e.what();
            // Both refused cases expect the same text naming 256 levels, so the message does not
            // change with the length of the chain.
            EXPECT_EQ(std::string(e.what()),
                      "Element multiRef: objects nest more than 256 levels deep, past the limit "
                      "of the reader");
        }
    }
}

TEST_F(ServiceStyles, Iso88591ServiceEncodesRequestsAndDecodesAnswersInLatin1) {
    // The answer and its Content-Type both declare ISO-8859-1, so the body's single bytes must be
    // decoded into UTF-8.
    ILatin latin(
        rioAnswering("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                     "<E:Envelope xmlns:E=\"http://schemas.xmlsoap.org/soap/envelope/\"><E:Body>"
                     "<p:averbaResponse xmlns:p=\"urn:latin\"><return>Averba\xE7\xE3o OK</return>"
                     "</p:averbaResponse></E:Body></E:Envelope>",
                     "text/xml; charset=ISO-8859-1"));
    // The arguments are UTF-8. The second one is markup sent as text, so it must be escaped as
    // well as converted.
    const std::string answer = latin.averba("jos\xC3\xA9", "<cte>a\xC3\xA7\xC3\xA3o</cte>");
    EXPECT_EQ(answer, "Averbação OK");
    const http::Request& request = sent->requests.at(0);
    EXPECT_EQ(request.contentType, "text/xml; charset=ISO-8859-1");
    EXPECT_EQ(http::findHeader(request.headers, "SOAPAction"), "\"urn:latin#averba\"");
    EXPECT_TRUE(request.body.starts_with("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    EXPECT_NE(request.body.find("jos\xE9"), std::string::npos);
    EXPECT_NE(request.body.find("&lt;cte&gt;a\xE7\xE3o&lt;/cte&gt;"), std::string::npos);
    // The multi-byte UTF-8 forms of the input must not appear in the body; each non-ASCII letter
    // has to travel as a single Latin-1 byte.
    EXPECT_EQ(request.body.find("\xC3"), std::string::npos);
}

TEST_F(ServiceStyles, TextThatIsNotUtf8IsRefusedBeforeSending) {
    // A lead byte without its follower, a byte that starts no character, an unfinished sequence.
    for (const char* bad : {"a\xC3z", "\xFF", "\xE2\x82"}) {
        ILatin latin(rioAnswering(""));
        try {
            latin.averba(bad, "x");
            ADD_FAILURE() << "no exception";
        } catch (const core::Error& e) {
            EXPECT_STREQ(e.what(), "The request holds text that is not valid UTF-8");
        }
        // The UTF-8 check runs before the transport is used, so a refused call sends nothing.
        EXPECT_TRUE(sent->requests.empty());
    }
}

// The plain XML answer both HTTP bindings read: a root element in the service's namespace, with no
// SOAP envelope around it.
const std::string kStatusAnswer =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><StatusProbe xmlns=\"http://probe.example/svc\">"
    "<Placa>ABC1234</Placa><CodigoStatus>3</CodigoStatus></StatusProbe>";

TEST_F(ServiceStyles, HttpGetBindingSendsFormFieldsInTheQuery) {
    IPlainGet get(rioAnswering(kStatusAnswer));
    // The values hold a space and an '&', to show how the query is escaped.
    const auto status = get.Status("ABC 1234", "7&8");
    const http::Request& request = sent->requests.at(0);
    EXPECT_EQ(request.method, "GET");
    // The operation name is added as a path segment. The space becomes %20 and the '&' becomes
    // %26, so the second value stays a single field.
    EXPECT_EQ(request.url, "http://127.0.0.1:9/svc/Status?Placa=ABC%201234&IdUnidade=7%268");
    EXPECT_TRUE(request.body.empty());
    // HTTP bindings send no SOAPAction header, since that header belongs to SOAP.
    EXPECT_FALSE(http::findHeader(request.headers, "SOAPAction").has_value());
    EXPECT_EQ(status->Placa.value(), "ABC1234");
    EXPECT_EQ(status->CodigoStatus.value(), 3);
}

TEST_F(ServiceStyles, HttpPostBindingSendsFormFieldsInTheBody) {
    IPlainPost post(rioAnswering(kStatusAnswer));
    const auto status = post.Status("XYZ", "");
    const http::Request& request = sent->requests.at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, "http://127.0.0.1:9/svc/Status");
    // An empty value still sends its field name with '=', so the service can see the field was
    // given.
    EXPECT_EQ(request.body, "Placa=XYZ&IdUnidade=");
    EXPECT_EQ(request.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(status->CodigoStatus.value(), 3);
}

TEST_F(ServiceStyles, HttpBindingAnswerInAnotherNamespaceIsRejected) {
    // The root's namespace is urn:other, not the service's namespace, so the reader must refuse
    // the answer.
    IPlainGet get(rioAnswering("<StatusProbe xmlns=\"urn:other\"/>"));
    EXPECT_THROW(get.Status("A", "1"), soap::ResponseError);
}

TEST_F(ServiceStyles, UnboundedUnqualifiedFieldsRepeatInsideTheParameter) {
    ITransacional pam(rioAnswering(
        kEnvelopeStart +
        "<p:executeResponse xmlns:p=\"http://probe.example/pam\"><return><fields><key>status</key>"
        "<value>OK</value></fields><fields><key>id</key><value>9</value></fields></return>"
        "</p:executeResponse>" +
        kEnvelopeEnd));
    // Three fields with keys a, b and c and values a1, b1 and c1.
    requestTO request;
    for (const char* key : {"a", "b", "c"}) {
        fieldTO& field = request.fields.add();
        field.key = key;
        field.value = std::string(key) + "1";
    }
    const auto answer = pam.execute(&request);

    const XmlDoc doc(sent->requests.at(0).body);
    const std::string call = "/env:Envelope/env:Body/*[local-name()='execute']";
    // The parameter is written unqualified as arg0, and the repeated fields sit directly inside
    // it, with no wrapper element.
    EXPECT_EQ(doc.count(call + "/arg0"), 1);  // unqualified parameter
    EXPECT_EQ(doc.count(call + "/arg0/fields"), 3);
    // XPath positions count from 1, so fields[3] is the third field added, key "c".
    EXPECT_EQ(doc.text(call + "/arg0/fields[3]/key"), "c");
    EXPECT_EQ(doc.text(call + "/arg0/fields[3]/value"), "c1");
    // The answer holds two fields elements, so the result has two items; the second one's value is
    // "9".
    ASSERT_EQ(answer.size(), 2u);
    EXPECT_EQ(answer[1]->value.value(), "9");
}

TEST_F(ServiceStyles, NamedTextResultIsReadAsText) {
    IInvoiceProbe invoices(
        rioAnswering(kEnvelopeStart +
                     "<t:ObterDadosNFeResponse "
                     "xmlns:t=\"http://tempuri.org/\"><t:ObterDadosNFeResult>&lt;nfe/&gt;"
                     "</t:ObterDadosNFeResult></t:ObterDadosNFeResponse>" +
                     kEnvelopeEnd));
    // The result arrives escaped, so it is read as the text "<nfe/>" and not as a child element.
    EXPECT_EQ(invoices.ObterDadosNFe("user", "3519"), "<nfe/>");
    const XmlDoc doc(sent->requests.at(0).body);
    // The parameter is written in the operation's namespace, because the XPath matches t:chaveNFe.
    EXPECT_EQ(doc.text("//t:ObterDadosNFe/t:chaveNFe"), "3519");
}

TEST_F(ServiceStyles, ConfiguredNamespaceIsTakenWhenTheModuleRegisters) {
    // The interface entry, the parameter attribute and the struct's class entry all carry the
    // namespace that was set in SetUp.
    const soap::InterfaceEntry& entry = soap::requireInterface("StyleProbe", "IConfigured");
    EXPECT_EQ(entry.ns, "urn:probe-configured");
    EXPECT_EQ(entry.soapActionTemplate, "urn:probe-configured/%operationName%");
    EXPECT_EQ(entry.paramInfo("Ping", "probe")->attributeText,
              "[Namespace=\"urn:probe-configured\"]");
    EXPECT_EQ(soap::typeRegistry().classEntry(ConfiguredStruct::kClassInfo).ns,
              "urn:probe-configured");

    IConfigured configured(rioAnswering(
        kEnvelopeStart +
        "<p:PingResponse xmlns:p=\"urn:probe-configured\"><p:PingResult>pong</p:PingResult>"
        "</p:PingResponse>" +
        kEnvelopeEnd));
    ConfiguredStruct probe;
    EXPECT_EQ(configured.Ping(&probe), "pong");
    const http::Request& request = sent->requests.at(0);
    EXPECT_EQ(http::findHeader(request.headers, "SOAPAction"), "\"urn:probe-configured/Ping\"");
    const XmlDoc doc(request.body, {{"p", "urn:probe-configured"}});
    // An empty ConfiguredStruct still writes its code member, as one empty element in the
    // configured namespace.
    EXPECT_EQ(doc.text("/env:Envelope/env:Body/p:Ping/p:probe/p:code"), "");
    EXPECT_EQ(doc.count("/env:Envelope/env:Body/p:Ping/p:probe/p:code"), 1);
}

TEST_F(ServiceStyles, GeneratedModuleRegistersEveryDeclaredType) {
    const soap::TypeCounts counts = soap::typeRegistry().countsFor("StyleProbe");
    // Counts come from the registry for the "StyleProbe" module only, so types of other modules
    // are not counted.
    EXPECT_EQ(counts.classes, 6u);
    EXPECT_EQ(counts.arrays, 2u);                // the declared ProbeStructArray and ArrayOffieldTO
    EXPECT_EQ(counts.enumerationsAndOther, 1u);  // the named text type
    EXPECT_EQ(counts.arrayItemNames, 1u);
    // The first invocation found for IPlainGet is registered with the HttpGet binding. This is the
    // binding that sends the GET request checked earlier.
    EXPECT_EQ(soap::invocationRegistry().findAll("IPlainGet").front()->type->binding,
              soap::Binding::HttpGet);
}

}  // namespace
