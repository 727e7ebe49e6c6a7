#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/soap/xml_stream.h"

namespace soap {

// The element whose start tag `stream` has just read, as the reader of contracts sees it: the
// same questions can be asked of it as of an element of a document (deserializer.h), while the
// stream is at its start tag. Reading its text or children moves the stream past its end.
struct StreamElement {
    XmlStream* stream;
    std::size_t depth;  // the stream's depth at its start tag
    XmlStream::OpenElement name;

    static StreamElement atStartTag(XmlStream& stream) {
        return {&stream, stream.depth(), stream.openElements().back()};
    }
};

// The stream at the next start tag, nullopt when the message ends first.
std::optional<StreamElement> nextStartTag(XmlStream& stream);

std::string_view namespaceOf(const StreamElement& element);
std::string_view localName(const StreamElement& element);
std::string elementPath(const StreamElement& element);
// While at its start tag: an attribute's value, nullopt when it has none.
std::optional<std::string> attributeOf(const StreamElement& element, std::string_view ns,
                                       std::string_view localName);
bool isNil(const StreamElement& element);
// The element's text; raises ResponseError when it holds child elements instead.
std::string elementText(const StreamElement& element);
// What the element holds, as XML.
std::string innerXml(const StreamElement& element);
// Reads on to the end of the element.
void skip(const StreamElement& element);

// Reads what the element holds: each child element into `onChild`, which may read it or leave
// it (it is passed over then), and text that is not white space into `onText`.
template <class OnText, class OnChild>
void forEachChild(const StreamElement& element, OnText&& onText, OnChild&& onChild) {
    XmlStream& stream = *element.stream;
    if (stream.depth() != element.depth)
        throw std::logic_error("the element's content was already read");
    for (;;) {
        switch (stream.next()) {
            case XmlStream::Token::StartTag: {
                const StreamElement child = StreamElement::atStartTag(stream);
                onChild(child);
                stream.skipToEndOf(child.depth);
                break;
            }
            case XmlStream::Token::Text:
                if (!stream.textIsBlank())
                    onText();
                break;
            case XmlStream::Token::EndTag:
            case XmlStream::Token::Finished:
                return;
        }
    }
}

}  // namespace soap
