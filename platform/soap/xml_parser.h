#pragma once

#include <libxml/parser.h>

#include <cstddef>
#include <memory>
#include <string_view>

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
// before cannot make it grow without end.
class XmlParser {
  public:
    static constexpr std::size_t kMaxKeptNames = 20000;

    XmlParser() = default;
    XmlParser(const XmlParser&) = delete;
    XmlParser& operator=(const XmlParser&) = delete;

    // `charset` is the one the message's carrier declared, empty when none. Raises ResponseError
    // for text that is not well-formed XML or that carries a document type declaration.
    XmlDocPtr parse(std::string_view text, std::string_view charset);

  private:
    struct ContextFree {
        void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
    };

    xmlParserCtxt& context();

    std::unique_ptr<xmlParserCtxt, ContextFree> ctxt_;
    bool documentType_ = false;
};

// The calling thread's parser.
XmlParser& threadXmlParser();

}  // namespace soap
