#include "platform/soap/xml_parser.h"

#include <libxml/dict.h>

#include <limits>
#include <new>
#include <string>

#include "platform/soap/errors.h"

namespace soap {

namespace {

// SOAP forbids a document type declaration in a message. Refused as soon as it starts, before
// its internal subset is read, so that no entity it declares is ever defined or expanded.
void refuseDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
    *static_cast<bool*>(ctxt->_private) = true;
    xmlStopParser(ctxt);
}

std::string errorText(xmlParserCtxt& ctxt) {
    const xmlError* error = xmlCtxtGetLastError(&ctxt);
    std::string message = error && error->message ? error->message : "unreadable";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message;
}

}  // namespace

xmlParserCtxt& XmlParser::context() {
    if (ctxt_ && xmlDictSize(ctxt_->dict) > static_cast<int>(kMaxKeptNames))
        ctxt_.reset();
    if (!ctxt_) {
        ctxt_.reset(xmlNewParserCtxt());
        if (!ctxt_)
            throw std::bad_alloc();
        ctxt_->_private = &documentType_;
        ctxt_->sax->internalSubset = refuseDocumentType;
    }
    return *ctxt_;
}

XmlDocPtr XmlParser::parse(std::string_view text, std::string_view charset) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw ResponseError("The response is too large to read");
    xmlParserCtxt& ctxt = context();
    documentType_ = false;
    const std::string encoding(charset);
    // Large values (base64 documents of many megabytes) pass libxml2's default limits; the size
    // of the whole answer is bounded by the transport instead. The documents are only read, so
    // short texts may be kept inside their nodes.
    XmlDocPtr doc(xmlCtxtReadMemory(&ctxt, text.data(), static_cast<int>(text.size()), nullptr,
                                    encoding.empty() ? nullptr : encoding.c_str(),
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                                        XML_PARSE_HUGE | XML_PARSE_COMPACT));
    if (doc != nullptr && ctxt.wellFormed && !documentType_)
        return doc;
    const std::string message =
        documentType_ ? "The response carries a document type declaration (DTD), which SOAP "
                        "does not allow in a message"
                      : "The response is not well-formed XML: " + errorText(ctxt);
    doc.reset();
    ctxt_.reset();  // a failed parse may leave its context in any state
    throw ResponseError(message);
}

XmlParser& threadXmlParser() {
    thread_local XmlParser parser;
    return parser;
}

}  // namespace soap
