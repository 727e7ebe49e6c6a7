/*
 * Builds the SOAP answers and XML queries the cargas tests use. soapAnswer wraps a body fragment
 * in a SOAP 1.1 envelope that declares the t, z, c and xsi prefixes, and returns it as an HTTP
 * response with the given status. XmlDoc parses a text with libxml2 and owns the document together
 * with an XPath context that has fixed prefixes bound. It frees both on destruction.
 */
#include "cargas_test_support.h"

#include <stdexcept>

namespace cargas_test {

http::Response soapAnswer(const std::string& bodyXml, int status) {
    http::Response r;
    r.status = status;
    // The charset is declared as UTF-8, matching the string literals the tests pass in.
    r.headers = {{"Content-Type", "text/xml; charset=utf-8"}};
    // The prefixes are declared once on the envelope, so fragments may use them without declaring
    // them; a fragment using any other prefix must declare it itself.
    r.body = std::string("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" ") +
             "xmlns:t=\"" + kTempuri + "\" xmlns:z=\"" + kZiz + "\" xmlns:c=\"" + kCarga +
             "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><s:Body>" + bodyXml +
             "</s:Body></s:Envelope>";
    return r;
}

// XML_PARSE_NONET keeps the parser from fetching anything over the network; text that fails to
// parse throws, with the whole text in the message.
XmlDoc::XmlDoc(const std::string& xml,
               const std::vector<std::pair<std::string, std::string>>& extraPrefixes)
    : doc_(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                         XML_PARSE_NONET)) {
    if (doc_ == nullptr)
        throw std::runtime_error("not XML: " + xml);
    ctx_ = xmlXPathNewContext(doc_);
    const std::pair<const char*, const char*> prefixes[] = {
        {"env", "http://schemas.xmlsoap.org/soap/envelope/"},
        {"t", kTempuri},
        {"c", kCarga},
        {"z", kZiz},
        {"arr", "http://schemas.microsoft.com/2003/10/Serialization/Arrays"},
        {"xsi", "http://www.w3.org/2001/XMLSchema-instance"}};
    // These prefixes serve only XPath queries and need not match the prefixes the document uses,
    // since XPath matches namespaces by URI.
    for (const auto& [prefix, uri] : prefixes) {
        xmlXPathRegisterNs(ctx_, reinterpret_cast<const xmlChar*>(prefix),
                           reinterpret_cast<const xmlChar*>(uri));
    }
    for (const auto& [prefix, uri] : extraPrefixes) {
        xmlXPathRegisterNs(ctx_, reinterpret_cast<const xmlChar*>(prefix.c_str()),
                           reinterpret_cast<const xmlChar*>(uri.c_str()));
    }
}

XmlDoc::~XmlDoc() {
    // The context is freed first, as it was created from the document.
    xmlXPathFreeContext(ctx_);
    xmlFreeDoc(doc_);
}

int XmlDoc::count(const std::string& xpath) const {
    xmlXPathObjectPtr result =
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath.c_str()), ctx_);
    if (result == nullptr)
        throw std::runtime_error("bad XPath " + xpath);
    // A result that is not a node-set has no node list and counts as 0; an expression that fails
    // to evaluate throws instead.
    const int n = result->nodesetval ? result->nodesetval->nodeNr : 0;
    xmlXPathFreeObject(result);
    return n;
}

std::string XmlDoc::text(const std::string& xpath) const {
    // Wrapping the path in string() yields the text of the first matching node in document order,
    // or an empty string when nothing matches.
    xmlXPathObjectPtr result = xmlXPathEvalExpression(
        reinterpret_cast<const xmlChar*>(("string(" + xpath + ")").c_str()), ctx_);
    if (result == nullptr)
        throw std::runtime_error("bad XPath " + xpath);
    std::string value = result->stringval ? reinterpret_cast<const char*>(result->stringval) : "";
    xmlXPathFreeObject(result);
    return value;
}

}  // namespace cargas_test
