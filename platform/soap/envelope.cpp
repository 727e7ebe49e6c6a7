#include "platform/soap/envelope.h"

#include <iconv.h>
#include <libxml/parser.h>
#include <libxml/xmlstring.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <optional>

#include "platform/core/ascii_case.h"
#include "platform/core/percent_encoding.h"
#include "platform/soap/deserializer.h"
#include "platform/soap/errors.h"
#include "platform/soap/xml_parser.h"
#include "platform/soap/xml_stream.h"

namespace soap {

namespace {

bool isUtf8(std::string_view encoding) {
    const std::string lower = core::asciiLower(encoding);
    return lower.empty() || lower == "utf-8" || lower == "utf8";
}

struct IconvClose {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

[[noreturn]] void notUtf8() {
    throw core::Error("The request holds text that is not valid UTF-8");
}

// The request in the service's encoding. A character that encoding cannot hold (a euro sign or
// a typographic quote in ISO-8859-1) goes as a numeric character reference ("&#8220;"), which
// every XML reader turns back into the character. Such characters can only be in text and
// attribute values, where a reference is allowed: every name in the envelope is ASCII.
std::string transcode(const std::string& utf8, const std::string& encoding) {
    const iconv_t opened = iconv_open(encoding.c_str(), "UTF-8");
    if (opened == reinterpret_cast<iconv_t>(-1))
        throw core::Error("Unsupported message encoding " + encoding);
    const std::unique_ptr<void, IconvClose> cd(opened);
    std::string out;
    out.reserve(utf8.size() + 64);
    char buffer[4096];
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    for (;;) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const bool finished = inLeft == 0;
        // With no input left, the call ends any shift sequence the encoding needs.
        const std::size_t done = finished ? iconv(cd.get(), nullptr, nullptr, &outPtr, &outLeft)
                                          : iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (done != static_cast<std::size_t>(-1)) {
            if (finished)
                return out;
            continue;
        }
        if (errno == E2BIG)
            continue;
        if (errno != EILSEQ)
            notUtf8();  // a sequence cut off at the end
        int length = static_cast<int>(std::min<std::size_t>(inLeft, 4));
        const int character = xmlGetUTF8Char(reinterpret_cast<const unsigned char*>(in), &length);
        if (character < 0)
            notUtf8();
        out += "&#" + std::to_string(character) + ";";
        in += length;
        inLeft -= static_cast<std::size_t>(length);
    }
}

// The child element of that name; null when there is none or no parent.
const xmlNode* childElement(const xmlNode* parent, std::string_view name) {
    if (parent == nullptr)
        return nullptr;
    for (const xmlNode* c = firstElement(parent->children); c; c = firstElement(c->next)) {
        if (localName(c) == name)
            return c;
    }
    return nullptr;
}

std::string textOf(const xmlNode* node) {
    if (node == nullptr)
        return {};
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The namespace a qualified name written in `element`'s text stands in: its prefix, or the
// default namespace when it has none, as declared where the element is.
std::string namespaceOfQName(const xmlNode* element, const std::string& qname) {
    const auto colon = qname.find(':');
    const std::string prefix = colon == std::string::npos ? std::string() : qname.substr(0, colon);
    const xmlNs* ns =
        xmlSearchNs(element->doc, const_cast<xmlNode*>(element),
                    prefix.empty() ? nullptr : reinterpret_cast<const xmlChar*>(prefix.c_str()));
    return ns != nullptr && ns->href != nullptr ? reinterpret_cast<const char*>(ns->href) : "";
}

// The element as a document of its own: every namespace in scope where it stood is declared on
// it, so that prefixes its names, attributes and qualified-name values use stay bound.
std::string standaloneXml(const xmlNode* element) {
    const XmlDocPtr copy(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
    if (copy == nullptr)
        throw std::bad_alloc();
    xmlNode* root = xmlDocCopyNode(const_cast<xmlNode*>(element), copy.get(), 1);
    if (root == nullptr)
        throw std::bad_alloc();
    xmlDocSetRootElement(copy.get(), root);
    if (xmlNs** inScope = xmlGetNsList(element->doc, const_cast<xmlNode*>(element))) {
        for (xmlNs** ns = inScope; *ns != nullptr; ++ns) {
            if (xmlSearchNs(copy.get(), root, (*ns)->prefix) == nullptr)
                xmlNewNs(root, (*ns)->href, (*ns)->prefix);
        }
        xmlFree(inScope);
    }
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlNodeDump(buffer, copy.get(), root, 0, 0);
    std::string xml(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                    static_cast<std::size_t>(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    return xml;
}

XmlDocPtr parseResponse(std::string_view body, std::string_view charset, const ReadLimits& limits) {
    return threadXmlParser().parse(body, charset, limits.xmlDepth);
}

template <class Element>
bool isFault(const Element& content) {
    const std::string_view ns = namespaceOf(content);
    return localName(content) == "Fault" &&
           (ns == kEnvelopeNamespace || ns == kSoap12EnvelopeNamespace);
}

// A SOAP 1.1 fault carries faultcode, faultstring and detail; a SOAP 1.2 one Code/Value,
// Reason/Text (the first language given) and Detail.
[[noreturn]] void throwFault(const xmlNode* fault, int httpStatus) {
    const bool soap12 = namespaceOf(fault) == kSoap12EnvelopeNamespace;
    const xmlNode* code = soap12 ? childElement(childElement(fault, "Code"), "Value")
                                 : childElement(fault, "faultcode");
    const xmlNode* reason = soap12 ? childElement(childElement(fault, "Reason"), "Text")
                                   : childElement(fault, "faultstring");
    const xmlNode* detail = childElement(fault, soap12 ? "Detail" : "detail");
    const std::string codeText = trimmed(textOf(code));
    throw Fault(codeText, code != nullptr ? namespaceOfQName(code, codeText) : std::string(),
                textOf(reason), detail != nullptr ? standaloneXml(detail) : std::string(),
                httpStatus);
}

// An element that SOAP encoding marks as no root of the message: it is there to be referred to.
template <class Element>
bool isReferencedOnly(const Element& element) {
    return attributeOf(element, kEncodingNamespace, "root") == "0";
}

[[noreturn]] void throwNotAnEnvelope(std::string_view rootName) {
    throw ResponseError("The response is not a SOAP 1.1 envelope (root element " +
                        std::string(rootName) + ")");
}

[[noreturn]] void throwNotSoap11() {
    throw ResponseError(
        "The response is a SOAP 1.2 envelope without a fault; SOAP 1.1 was expected");
}

[[noreturn]] void throwEmptyBody() {
    throw ResponseError("The response's SOAP body is empty");
}

// The child elements of an element of a document, one a call; nullopt past the last.
auto childrenOf(const xmlNode* node) {
    return [next = firstElement(node->children)]() mutable -> std::optional<const xmlNode*> {
        const xmlNode* child = next;
        if (child == nullptr)
            return std::nullopt;
        next = firstElement(child->next);
        return child;
    };
}

// The next child element of the element open at `depth`, past whatever of the current child was
// left unread; nullopt at the element's end.
std::optional<StreamElement> nextChild(XmlStream& stream, std::size_t depth) {
    for (;;) {
        stream.skipToEndOf(depth + 1);
        switch (stream.next()) {
            case XmlStream::Token::StartTag:
                return StreamElement::atStartTag(stream);
            case XmlStream::Token::Text:
                continue;
            case XmlStream::Token::EndTag:
            case XmlStream::Token::Finished:
                return std::nullopt;
        }
    }
}

// The same of the element whose start tag a stream has just read, as the stream reads on.
auto childrenOf(const StreamElement& element) {
    return [element] { return nextChild(*element.stream, element.depth); };
}

// The first entry of the envelope's body that is not there only to be referred to; nullopt when
// the body holds none. A SOAP 1.2 envelope is read for the fault it carries, as a service
// answers one with HTTP 500 whatever version it was asked in.
template <class Element>
std::optional<Element> envelopeContent(const Element& root) {
    const std::string_view ns = namespaceOf(root);
    const bool soap12 = ns == kSoap12EnvelopeNamespace;
    if (localName(root) != "Envelope" || (ns != kEnvelopeNamespace && !soap12))
        throwNotAnEnvelope(localName(root));
    auto children = childrenOf(root);
    while (const auto child = children()) {
        if (localName(*child) != "Body" || namespaceOf(*child) != ns)
            continue;
        auto entries = childrenOf(*child);
        auto entry = entries();
        // Independent elements of multi-reference values may come before the response.
        while (entry && isReferencedOnly(*entry))
            entry = entries();
        if (soap12 && (!entry || !isFault(*entry)))
            throwNotSoap11();
        return entry;
    }
    throw ResponseError("The response envelope has no Body");
}

const xmlNode* bodyContent(const xmlDoc* doc) {
    const xmlNode* root = xmlDocGetRootElement(const_cast<xmlDoc*>(doc));
    if (root == nullptr)
        throwNotAnEnvelope("none");
    return envelopeContent(root).value_or(nullptr);
}

Encoding encodingOf(const InterfaceEntry& iface) {
    return iface.isDocumentStyle() ? Encoding::Literal : Encoding::Soap;
}

XmlDocPtr parseEnvelopeBody(std::string_view body, std::string_view charset,
                            const ReadLimits& limits, const xmlNode*& content) {
    XmlDocPtr doc = parseResponse(body, charset, limits);
    content = bodyContent(doc.get());
    if (content == nullptr)
        throwEmptyBody();
    return doc;
}

StreamElement streamedRoot(XmlStream& stream) {
    const auto root = nextStartTag(stream);
    if (!root)
        throw ResponseError("The response holds no element");  // the parser refuses it first
    return *root;
}

// The stream at the start tag of the body's first entry.
StreamElement streamedBodyContent(XmlStream& stream) {
    const auto entry = envelopeContent(streamedRoot(stream));
    if (!entry)
        throwEmptyBody();
    return *entry;
}

// Reads a message from the thread's stream with `read`. When the reading fails, the rest of the
// message is read before the failure is reported: a message that is not well-formed, or that
// nests too deep, further on is refused for that, as it is when read into a document.
template <class Read>
void readStreamed(std::string_view body, std::string_view charset, const ReadLimits& limits,
                  Read&& read) {
    XmlStream& stream = threadXmlStream();
    try {
        stream.open(body, charset, limits.xmlDepth);
        read(stream);
        stream.finish();
    } catch (const ResponseError&) {
        stream.finish();
        throw;
    }
}

template <class Element>
void readResponseContent(const InterfaceEntry& iface, const OperationInfo& op,
                         const Element& content, FieldBase* result,
                         std::span<const ReceivedParam> received, const TypeRegistry& types,
                         const ReadLimits& limits) {
    const std::string wrapper = std::string(op.name) + "Response";
    if (localName(content) != wrapper ||
        (iface.isDocumentStyle() && namespaceOf(content) != iface.ns)) {
        throw ResponseError("Element " + elementPath(content) + ": unexpected in the SOAP body, " +
                            "expected " + wrapper);
    }
    std::string returnName;
    const ElementSpec resultSpec = returnSpec(iface, op, types, returnName);
    Deserializer reader(types, encodingOf(iface), limits);
    bool seenResult = false;
    forEachChild(
        content, [] {},
        [&](const Element& c) {
            const auto param =
                std::find_if(received.begin(), received.end(), [&](const ReceivedParam& r) {
                    return op.params[r.paramIndex].name == localName(c);
                });
            if (param != received.end()) {
                const ElementSpec spec = paramSpec(iface, op, op.params[param->paramIndex], types);
                reader.readElement(spec, c, *param->holder);
                return;
            }
            // RPC style: the first accessor that is not a parameter is the return value.
            const bool isResult = iface.isDocumentStyle() ? localName(c) == resultSpec.name &&
                                                                namespaceOf(c) == resultSpec.ns
                                                          : !seenResult;
            if (!isResult || result == nullptr || seenResult) {
                throw ResponseError("Element " + elementPath(c) + ": unknown element in " +
                                    wrapper);
            }
            seenResult = true;
            reader.readElement(resultSpec, c, *result);
        });
}

}  // namespace

ElementSpec paramSpec(const InterfaceEntry& iface, const OperationInfo& op, const ParamInfo& param,
                      const TypeRegistry& types) {
    ElementSpec spec{param.name, {}, 0, param.type, {}, {}};
    const ElementInfo* info = iface.paramInfo(op.name, param.name);
    if (info != nullptr)
        spec.flags = info->flags;
    if (iface.isDocumentStyle() && !hasFlag(spec.flags, kUnqualified))
        spec.ns = iface.ns;
    if (param.type.kind == Kind::Array) {
        spec.itemName = info && !info->arrayItemName.empty()
                            ? std::string_view(info->arrayItemName)
                            : types.itemXmlName(param.type.arrayInfo().item);
        // Unqualified elements come from schemas whose local elements are all unqualified.
        if (!hasFlag(spec.flags, kUnqualified)) {
            spec.itemNs = info && !info->ns.empty()
                              ? std::string_view(info->ns)
                              : std::string_view(types.arrayEntry(param.type.arrayInfo()).ns);
        }
    }
    return spec;
}

ElementSpec returnSpec(const InterfaceEntry& iface, const OperationInfo& op,
                       const TypeRegistry& types, std::string& nameStorage) {
    const ElementInfo* method = iface.methodInfo(op.name);
    if (method != nullptr && !method->name.empty()) {
        nameStorage = method->name;
    } else {
        nameStorage = iface.isDocumentStyle() ? std::string(op.name) + "Result" : "return";
    }
    const std::string_view name = nameStorage;
    const ParamInfo asParam{name, op.result, PassingMode::Out};
    ElementSpec spec = paramSpec(iface, op, asParam, types);
    spec.name = name;
    if (method != nullptr) {
        spec.flags = method->flags;
        if (iface.isDocumentStyle() && !hasFlag(spec.flags, kUnqualified)) {
            spec.ns = iface.ns;
        } else {
            spec.ns = {};
        }
    }
    if (hasFlag(spec.flags, kUnqualified))
        spec.itemNs = {};
    return spec;
}

std::string buildRequestEnvelope(const InterfaceEntry& iface, const OperationInfo& op,
                                 std::span<const ValueRef> args, const TypeRegistry& types) {
    if (args.size() != op.params.size()) {
        throw core::Error("Operation " + std::string(op.name) + " takes " +
                          std::to_string(op.params.size()) + " arguments");
    }
    const std::string encoding = iface.encoding.empty() ? "utf-8" : iface.encoding;
    XmlWriter writer;
    writer.raw("<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>");
    writer.bindFixedPrefix("SOAP-ENV", std::string(kEnvelopeNamespace));
    writer.bindFixedPrefix("xsd", std::string(kXsdNamespace));
    writer.bindFixedPrefix("xsi", std::string(kXsiNamespace));
    writer.startElement(kEnvelopeNamespace, "Envelope");
    writer.declareNamespace(kXsdNamespace);
    writer.declareNamespace(kXsiNamespace);
    if (!iface.isDocumentStyle()) {
        writer.bindFixedPrefix("SOAP-ENC", std::string(kEncodingNamespace));
        writer.declareNamespace(kEncodingNamespace);
    }
    writer.startElement(kEnvelopeNamespace, "Body");
    writer.startElement(iface.ns, op.name);
    if (!iface.isDocumentStyle()) {
        writer.attribute(kEnvelopeNamespace, "encodingStyle", kEncodingNamespace);
    }
    Serializer serializer(writer, types, encodingOf(iface));
    for (std::size_t i = 0; i < op.params.size(); ++i) {
        if (op.params[i].mode == PassingMode::Out)
            continue;
        serializer.writeElement(paramSpec(iface, op, op.params[i], types), args[i]);
    }
    writer.endElement();
    writer.endElement();
    writer.endElement();
    std::string text = writer.release();
    if (isUtf8(encoding))
        return text;
    return transcode(text, encoding);
}

// Answers are read as they stream in; SOAP-encoded ones that may hold references into a
// document, where the elements the references stand for can be found wherever they are.
void readResponseEnvelope(const InterfaceEntry& iface, const OperationInfo& op,
                          std::string_view body, std::string_view charset, int httpStatus,
                          FieldBase* result, std::span<const ReceivedParam> received,
                          const TypeRegistry& types, const ReadLimits& limits) {
    if (encodingOf(iface) == Encoding::Soap && !holdsNoReference(body, charset)) {
        const xmlNode* content = nullptr;
        const XmlDocPtr doc = parseEnvelopeBody(body, charset, limits, content);
        if (isFault(content))
            throwFault(content, httpStatus);
        return readResponseContent(iface, op, content, result, received, types, limits);
    }
    readStreamed(body, charset, limits, [&](XmlStream& stream) {
        const StreamElement content = streamedBodyContent(stream);
        if (isFault(content)) {
            // Faults are small, and their detail is handed over whole: read from a document.
            const xmlNode* fault = nullptr;
            const XmlDocPtr doc = parseEnvelopeBody(body, charset, limits, fault);
            throwFault(fault, httpStatus);
        }
        readResponseContent(iface, op, content, result, received, types, limits);
    });
}

void readPlainResponse(const InterfaceEntry& iface, const OperationInfo& op, std::string_view body,
                       std::string_view charset, FieldBase* result, const TypeRegistry& types,
                       const ReadLimits& limits) {
    readStreamed(body, charset, limits, [&](XmlStream& stream) {
        const StreamElement root = streamedRoot(stream);
        if (result == nullptr)
            return;
        if (namespaceOf(root) != iface.ns) {
            throw ResponseError("The answer's root element " + std::string(localName(root)) +
                                " is not in namespace " + iface.ns);
        }
        const ElementSpec spec{localName(root), iface.ns, kNillable, op.result, {}, {}};
        Deserializer(types, Encoding::Literal, limits).readElement(spec, root, *result);
    });
}

std::string formFields(const OperationInfo& op, std::span<const ValueRef> args) {
    std::string fields;
    for (std::size_t i = 0; i < op.params.size(); ++i) {
        const ParamInfo& param = op.params[i];
        if (param.mode == PassingMode::Out)
            continue;
        if (param.type.kind == Kind::Object || param.type.kind == Kind::Array) {
            throw core::Error("Parameter " + std::string(param.name) +
                              " cannot be sent as a form field");
        }
        if (!fields.empty())
            fields += '&';
        fields += core::percentEncoded(param.name);
        fields += '=';
        if (args[i].present)
            fields += core::percentEncoded(scalarText(param.type, args[i].data));
    }
    return fields;
}

void throwIfFault(std::string_view body, std::string_view charset, int httpStatus,
                  const ReadLimits& limits) {
    XmlDocPtr doc;
    const xmlNode* content = nullptr;
    try {
        doc = parseResponse(body, charset, limits);
        content = bodyContent(doc.get());
    } catch (const ResponseError&) {
        return;  // not an envelope: nothing to report beyond the HTTP status
    }
    if (content != nullptr && isFault(content))
        throwFault(content, httpStatus);
}

std::string prettyPrintXml(std::string_view xml) {
    const XmlDocPtr doc = parseResponse(xml, {}, {});
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(
        doc.get(), &text, &size,
        doc->encoding ? reinterpret_cast<const char*>(doc->encoding) : "utf-8", 1);
    std::string result(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
    xmlFree(text);
    return result;
}

}  // namespace soap
