#include "platform/soap/xml_parser.h"

#include <libxml/SAX2.h>
#include <libxml/dict.h>

#include <limits>
#include <new>
#include <string>

#include "platform/soap/errors.h"

namespace soap {

namespace {

std::string errorText(xmlParserCtxt& ctxt) {
    const xmlError* error = xmlCtxtGetLastError(&ctxt);
    std::string message = error && error->message ? error->message : "unreadable";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message;
}

// The encoding a byte order mark names, empty when the text starts with none. A mark is the
// text's own statement of its encoding and decides over its carrier's charset, which a gateway
// may have set without looking.
std::string_view encodingOfByteOrderMark(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF"))
        return "UTF-8";
    if (text.starts_with("\xFE\xFF"))
        return "UTF-16BE";
    if (text.starts_with("\xFF\xFE"))
        return "UTF-16LE";
    return {};
}

}  // namespace

XmlParser& XmlParser::of(void* context) {
    return *static_cast<XmlParser*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

// SOAP forbids a document type declaration in a message. Refused as soon as it starts, before
// its internal subset is read, so that no entity it declares is ever defined or expanded.
void XmlParser::onDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    of(context).refuse(Refusal::DocumentType);
}

void XmlParser::onStartElement(void* context, const xmlChar* localname, const xmlChar* prefix,
                               const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                               int attributeCount, int defaultedCount, const xmlChar** attributes) {
    XmlParser& parser = of(context);
    if (++parser.depth_ > parser.maxDepth_)
        return parser.refuse(Refusal::TooDeep);
    xmlSAX2StartElementNs(context, localname, prefix, uri, namespaceCount, namespaces,
                          attributeCount, defaultedCount, attributes);
}

void XmlParser::onEndElement(void* context, const xmlChar* localname, const xmlChar* prefix,
                             const xmlChar* uri) {
    --of(context).depth_;
    xmlSAX2EndElementNs(context, localname, prefix, uri);
}

void XmlParser::refuse(Refusal refusal) {
    refusal_ = refusal;
    xmlStopParser(ctxt_.get());
}

std::string XmlParser::refusalText() const {
    if (refusal_ == Refusal::DocumentType) {
        return "The response carries a document type declaration (DTD), which SOAP does not "
               "allow in a message";
    }
    return "The response nests its elements more than " + std::to_string(maxDepth_) +
           " levels deep";
}

xmlParserCtxt& XmlParser::context() {
    if (ctxt_ && xmlDictSize(ctxt_->dict) > static_cast<int>(kMaxKeptNames))
        ctxt_.reset();
    if (!ctxt_) {
        ctxt_.reset(xmlNewParserCtxt());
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
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw ResponseError("The response is too large to read");
    xmlParserCtxt& ctxt = context();
    refusal_ = Refusal::None;
    depth_ = 0;
    maxDepth_ = maxDepth;
    const std::string_view marked = encodingOfByteOrderMark(text);
    const std::string encoding(marked.empty() ? charset : marked);
    // Large values (base64 documents of many megabytes) pass libxml2's default limits; the size
    // of the whole answer is bounded by the transport instead, and its depth by maxDepth, which
    // the huge option would otherwise lift. The documents are only read, so short texts may be
    // kept inside their nodes.
    XmlDocPtr doc(xmlCtxtReadMemory(&ctxt, text.data(), static_cast<int>(text.size()), nullptr,
                                    encoding.empty() ? nullptr : encoding.c_str(),
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                                        XML_PARSE_HUGE | XML_PARSE_COMPACT));
    if (doc != nullptr && ctxt.wellFormed && refusal_ == Refusal::None)
        return doc;
    const std::string message = refusal_ != Refusal::None
                                    ? refusalText()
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
