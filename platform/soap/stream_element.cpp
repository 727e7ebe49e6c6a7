/*
 * Answers questions about the element an XmlStream has just opened, held as a StreamElement, and
 * reads its content. elementText gathers its text, innerXml rebuilds its children as XML, and skip
 * passes over it. Each of these, like forEachChild, only reads forward, so only one of them can
 * read a given element. attributeOf and isNil must be called while the stream is still at the
 * start tag.
 */
#include "platform/soap/stream_element.h"

#include <vector>

#include "platform/soap/deserializer.h"
#include "platform/soap/errors.h"
#include "platform/soap/xml_writer.h"

namespace soap {

namespace {

// A null xmlChar pointer, such as a missing prefix or namespace, reads as empty.
std::string_view chars(const xmlChar* text) {
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

void appendQualifiedName(std::string& out, const XmlStream::OpenElement& name) {
    if (name.prefix != nullptr) {
        out += chars(name.prefix);
        out += ':';
    }
    out += chars(name.localName);
}

}  // namespace

// End tags and text are passed over, so the start tag found may lie outside the element the stream
// was in.
std::optional<StreamElement> nextStartTag(XmlStream& stream) {
    for (;;) {
        switch (stream.next()) {
            case XmlStream::Token::StartTag:
                return StreamElement::atStartTag(stream);
            case XmlStream::Token::Finished:
                return std::nullopt;
            case XmlStream::Token::EndTag:
            case XmlStream::Token::Text:
                break;
        }
    }
}

std::string_view namespaceOf(const StreamElement& element) {
    return chars(element.name.ns);
}

std::string_view localName(const StreamElement& element) {
    return chars(element.name.localName);
}

// Names run from the element outwards. Its own name comes from the element itself, because the
// stream may have moved on; then open[depth-2] down to open[0] follow. At depth 3 this gives [own,
// open[1], open[0]].
std::string elementPath(const StreamElement& element) {
    std::vector<std::string_view> names{localName(element)};
    const auto open = element.stream->openElements();
    for (std::size_t i = element.depth - 1; i-- > 0;)
        names.push_back(chars(open[i].localName));
    return pathFromBody(names);
}

std::optional<std::string> attributeOf(const StreamElement& element, std::string_view ns,
                                       std::string_view localName) {
    const auto value = element.stream->attribute(ns, localName);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

bool isNil(const StreamElement& element) {
    const auto nil = element.stream->attribute(kXsiNamespace, "nil");
    // xs:boolean writes true as true or 1; any other value, or no attribute at all, means not nil.
    return nil && (*nil == "true" || *nil == "1");
}

std::string elementText(const StreamElement& element) {
    XmlStream& stream = *element.stream;
    // The stream must still be at the start tag's depth; reading content would have moved it.
    if (stream.depth() != element.depth)
        throw std::logic_error("the element's content was already read");
    std::string text;
    for (;;) {
        switch (stream.next()) {
            case XmlStream::Token::Text:
                // Text can arrive in several tokens, which are joined.
                text += stream.text();
                break;
            case XmlStream::Token::StartTag:
                throw ResponseError("Element " + elementPath(StreamElement::atStartTag(stream)) +
                                    ": unexpected element where a value was expected");
            case XmlStream::Token::EndTag:
            // Reaching Finished returns the text gathered so far instead of failing.
            case XmlStream::Token::Finished:
                return text;
        }
    }
}

// Each element as it was written, with the namespaces it declares; namespaces declared further
// out stay where they were, as a copy of the children of a document's element leaves them.
std::string innerXml(const StreamElement& element) {
    // For <x><a>1</a><b/></x> this returns <a>1</a><b/>. The element's own tags are not written.
    XmlStream& stream = *element.stream;
    std::string xml;
    std::vector<XmlStream::OpenElement> open;
    // True while the last start tag still lacks its closing '>', so an element that ends straight
    // after its start tag is written as <b/>.
    bool startTagOpen = false;
    for (;;) {
        const XmlStream::Token token = stream.next();
        // An end tag with nothing opened inside is the element's own end tag: it is read but not
        // written.
        if (token == XmlStream::Token::Finished ||
            (token == XmlStream::Token::EndTag && open.empty())) {
            return xml;
        }
        if (startTagOpen && token != XmlStream::Token::EndTag)
            xml += '>';
        if (token == XmlStream::Token::StartTag) {
            stream.appendStartTag(xml);
            // Keeps the name so that the matching end tag can be written later.
            open.push_back(stream.openElements().back());
        } else if (token == XmlStream::Token::Text) {
            appendEscaped(xml, stream.text(), false);
        } else if (startTagOpen) {
            xml += "/>";
            open.pop_back();
        } else {
            xml += "</";
            appendQualifiedName(xml, open.back());
            xml += '>';
            open.pop_back();
        }
        startTagOpen = token == XmlStream::Token::StartTag;
    }
}

void skip(const StreamElement& element) {
    element.stream->skipToEndOf(element.depth);
}

}  // namespace soap
