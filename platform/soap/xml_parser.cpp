#include "platform/soap/xml_parser.h"

#include <libxml/SAX2.h>
#include <libxml/dict.h>

#include <new>
#include <string>

#include "platform/soap/errors.h"
#include "platform/soap/xml_input_checks.h"

namespace soap {

XmlParser& XmlParser::of(void* context) {
    return *static_cast<XmlParser*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

void XmlParser::onDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    of(context).guard_.refuseDocumentType(context);
}

void XmlParser::onStartElement(void* context, const xmlChar* localname, const xmlChar* prefix,
                               const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                               int attributeCount, int defaultedCount, const xmlChar** attributes) {
    if (!of(context).guard_.enterElement(context))
        return;
    xmlSAX2StartElementNs(context, localname, prefix, uri, namespaceCount, namespaces,
                          attributeCount, defaultedCount, attributes);
}

void XmlParser::onEndElement(void* context, const xmlChar* localname, const xmlChar* prefix,
                             const xmlChar* uri) {
    of(context).guard_.leaveElement();
    xmlSAX2EndElementNs(context, localname, prefix, uri);
}

xmlParserCtxt& XmlParser::context() {
    if (ctxt_ && xmlDictSize(ctxt_->dict) > static_cast<int>(kMaxKeptNames))
        ctxt_.reset();
    if (!ctxt_) {
        ctxt_.reset(xmlCreatePushParserCtxt(nullptr, nullptr, nullptr, 0, nullptr));
        if (!ctxt_)
            throw std::bad_alloc();
        ctxt_->_private = this;
        ctxt_->sax->internalSubset = onDocumentType;
        ctxt_->sax->startElementNs = onStartElement;
        ctxt_->sax->endElementNs = onEndElement;
    }
    return *ctxt_;
}

XmlDocPtr XmlParser::parse(std::string_view text, std::string_view charset, std::size_t maxDepth) {
    if (!fitsTheParser(text))
        throw ResponseError("The response is too large to read");
    xmlParserCtxt& ctxt = context();
    guard_.start(maxDepth);
    // The documents are only read, so short texts may be kept inside their nodes. The whole
    // text goes to the parser that XmlStream feeds a slice at a time, so that both refuse the
    // same texts with the same words.
    const std::string_view rest = startMessage(ctxt, text, charset, XML_PARSE_COMPACT);
    if (!foundFault(ctxt))
        xmlParseChunk(&ctxt, rest.data(), static_cast<int>(rest.size()), 1);
    XmlDocPtr doc(ctxt.myDoc);
    ctxt.myDoc = nullptr;
    if (doc != nullptr && !foundFault(ctxt) && !guard_.refused())
        return doc;
    const std::string message = guard_.refused() ? guard_.refusal() : notWellFormedText(ctxt);
    doc.reset();
    ctxt_.reset();  // a failed parse may leave its context in any state
    throw ResponseError(message);
}

XmlParser& threadXmlParser() {
    thread_local XmlParser parser;
    return parser;
}

}  // namespace soap
