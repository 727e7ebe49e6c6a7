#pragma once

#include <libxml/parser.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace soap {

// How the readers of messages from outside start on a message, what they refuse besides text
// that is not well-formed, and how they say so. Both the reader that builds a document and the
// one that streams it refuse the same messages with the same words.
enum class XmlRefusal { None, DocumentType, TooDeep };

std::string refusalText(XmlRefusal refusal, std::size_t maxDepth);

// A reader's checks on one message as its parser reads it, from the parser's callbacks: how
// deep the elements are, and what was refused. The parser stops at the first refusal.
class XmlGuard {
  public:
    void start(std::size_t maxDepth) {
        refusal_ = XmlRefusal::None;
        depth_ = 0;
        maxDepth_ = maxDepth;
    }
    // SOAP forbids a document type declaration in a message. Refused as soon as it starts,
    // before its internal subset is read, so that no entity it declares is ever defined or
    // expanded.
    void refuseDocumentType(void* ctxt) { refuse(ctxt, XmlRefusal::DocumentType); }
    // Whether an element that starts now is within the bound; past it the parser stops.
    bool enterElement(void* ctxt) {
        if (++depth_ <= maxDepth_)
            return true;
        refuse(ctxt, XmlRefusal::TooDeep);
        return false;
    }
    void leaveElement() { --depth_; }
    bool refused() const { return refusal_ != XmlRefusal::None; }
    std::string refusal() const { return refusalText(refusal_, maxDepth_); }

  private:
    void refuse(void* ctxt, XmlRefusal refusal) {
        refusal_ = refusal;
        xmlStopParser(static_cast<xmlParserCtxtPtr>(ctxt));
    }

    XmlRefusal refusal_ = XmlRefusal::None;
    std::size_t depth_ = 0;
    std::size_t maxDepth_ = 0;
};

// "The response is not well-formed XML: " and the parser's own account of the fault.
std::string notWellFormedText(xmlParserCtxt& ctxt);

// The encoding to read `text` in: the one a byte order mark at its start names, else `charset`,
// the one its carrier declared (empty when none). A mark is the text's own statement of its
// encoding and decides over its carrier's charset, which a gateway may have set without looking.
std::string encodingToRead(std::string_view text, std::string_view charset);

// Whether a text that long can be handed to libxml2, which counts in ints.
bool fitsTheParser(std::string_view text);

// Whether the parser has found a fault in the text: one of its form, or bytes its encoding
// cannot hold (which stop the parser without marking the text as not well-formed).
bool foundFault(const xmlParserCtxt& ctxt);

// Sets the push parser `ctxt` to read a new message, `text` in the encoding encodingToRead
// gives, with `options` besides those every message is read with; returns the part of the text
// still to be fed to it with xmlParseChunk. Raises std::bad_alloc when libxml2 runs out of memory.
std::string_view startMessage(xmlParserCtxt& ctxt, std::string_view text, std::string_view charset,
                              int options);

}  // namespace soap
