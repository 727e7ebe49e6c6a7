#pragma once

#include <libxml/parser.h>

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/soap/read_limits.h"
#include "platform/soap/xml_input_checks.h"

namespace soap {

struct XmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;

// Reads the XML of messages that come from outside: no network access, no entities, and no
// document type declaration. The parser keeps its context, and with it the dictionary of names
// its documents share, from one message to the next: the messages of a service use the same few
// hundred names and namespaces, and finding them again costs less than storing them anew. The
// dictionary starts afresh once it holds kMaxKeptNames, so that messages full of names never seen
// before cannot make it grow without end. Elements may nest `maxDepth` levels deep; the parser
// stops at the first element past that, so that a message nested a million levels deep is
// refused as soon as its depth is known and no tree of it is ever built.
class XmlParser {
  public:
    static constexpr std::size_t kMaxKeptNames = 20000;

    XmlParser() = default;
    XmlParser(const XmlParser&) = delete;
    XmlParser& operator=(const XmlParser&) = delete;

    // `charset` is the one the message's carrier declared, empty when none; a byte order mark
    // at the start of the text decides over it. Raises ResponseError for text that is not
    // well-formed XML, that carries a document type declaration or that nests deeper than
    // `maxDepth` elements.
    XmlDocPtr parse(std::string_view text, std::string_view charset,
                    std::size_t maxDepth = ReadLimits::kDefaultXmlDepth);

  private:
    struct ContextFree {
        void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
    };

    static void onDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*);
    static void onStartElement(void* context, const xmlChar* localname, const xmlChar* prefix,
                               const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                               int attributeCount, int defaultedCount, const xmlChar** attributes);
    static void onEndElement(void* context, const xmlChar* localname, const xmlChar* prefix,
                             const xmlChar* uri);
    static XmlParser& of(void* context);

    xmlParserCtxt& context();

    std::unique_ptr<xmlParserCtxt, ContextFree> ctxt_;
    XmlGuard guard_;
};

// The calling thread's parser.
XmlParser& threadXmlParser();

}  // namespace soap
