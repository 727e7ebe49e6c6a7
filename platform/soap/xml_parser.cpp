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

// SOAP forbids a document type declaration in a message. Refused as soon as it starts, before
// its internal subset is read, so that no entity it declares is ever defined or expanded.
void XmlParser::onDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    of(context).refuse(XmlRefusal::DocumentType);
}

void XmlParser::onStartElement(void* context, const xmlChar* localname, const xmlChar* prefix,
                               const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                               int attributeCount, int defaultedCount, const xmlChar** attributes) {
    XmlParser& parser = of(context);
    if (++parser.depth_ > parser.maxDepth_)
        return parser.refuse(XmlRefusal::TooDeep);
    xmlSAX2StartElementNs(context, localname, prefix, uri, namespaceCount, namespaces,
                          attributeCount, defaultedCount, attributes);
}

void XmlParser::onEndElement(void* context, const xmlChar* localname, const xmlChar* prefix,
                             const xmlChar* uri) {
    --of(context).depth_;
    xmlSAX2EndElementNs(context, localname, prefix, uri);
}

void XmlParser::refuse(XmlRefusal refusal) {
    refusal_ = refusal;
    xmlStopParser(ctxt_.get());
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
    refusal_ = XmlRefusal::None;
    depth_ = 0;
    maxDepth_ = maxDepth;
    // The documents are only read, so short texts may be kept inside their nodes. The whole
    // text goes to the parser that XmlStream feeds a slice at a time, so that both refuse the
    // same texts with the same words.
    const std::string_view rest = startMessage(ctxt, text, charset, XML_PARSE_COMPACT);
    if (!foundFault(ctxt))
        xmlParseChunk(&ctxt, rest.data(), static_cast<int>(rest.size()), 1);
    XmlDocPtr doc(ctxt.myDoc);
    ctxt.myDoc = nullptr;
    if (doc != nullptr && !foundFault(ctxt) && refusal_ == XmlRefusal::None)
        return doc;
    const std::string message =
        refusal_ != XmlRefusal::None ? refusalText(refusal_, maxDepth_) : notWellFormedText(ctxt);
    doc.reset();
    ctxt_.reset();  // a failed parse may leave its context in any state
    throw ResponseError(message);
}

XmlParser& threadXmlParser() {
    thread_local XmlParser parser;
    return parser;
}

}  // namespace soap
