#pragma once

#include <libxml/parser.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/soap/read_limits.h"
#include "platform/soap/xml_input_checks.h"

namespace soap {

// Reads a message from outside as a stream of tokens, start and end tags and text, built by
// libxml2's push parser a slice of the text at a time: no tree of the message is ever built, so
// that a large answer costs little more memory than its own text and the objects read from it.
// The same messages as XmlParser are refused, with the same words: text that is not well-formed,
// a document type declaration, elements nested past `maxDepth`. The refusal comes as soon as the
// parser reaches the fault, a few kilobytes past the last token handed out.
//
// Like XmlParser it keeps its context and the dictionary of names from one message to the next,
// starting afresh once the dictionary holds XmlParser::kMaxKeptNames names.
class XmlStream {
  public:
    enum class Token { StartTag, EndTag, Text, Finished };
    struct OpenElement {
        const xmlChar* localName;
        const xmlChar* ns;      // null when unqualified
        const xmlChar* prefix;  // null when written without one
    };

    static constexpr std::size_t kSliceBytes = 16 * 1024;

    XmlStream() = default;
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;

    // Starts on `text`, which must outlive the reading. `charset` as for XmlParser::parse.
    void open(std::string_view text, std::string_view charset,
              std::size_t maxDepth = ReadLimits::kDefaultXmlDepth);
    // The next token; raises ResponseError for a message the parser refuses. What a token
    // carries stays valid until the next call.
    Token next();

    // Of the start tag just read: the element's names and the value of one of its attributes
    // (`ns` empty: an unqualified one).
    std::string_view localName() const;
    std::string_view ns() const;
    const xmlChar* nsPointer() const { return open_.back().ns; }
    std::optional<std::string_view> attribute(std::string_view ns,
                                              std::string_view localName) const;
    // The start tag just read as XML, without its closing ">": its name as written, the
    // namespaces it declares and its attributes.
    void appendStartTag(std::string& out) const;
    // Of the text just read: all of it up to the next tag, comments left out; blank when all
    // that is not in CDATA sections is white space.
    std::string_view text() const;
    bool textIsBlank() const;

    // The elements the last token is inside, outermost first: after a start tag its element is
    // the last, after an end tag its element is gone.
    std::span<const OpenElement> openElements() const { return open_; }
    std::size_t depth() const { return open_.size(); }
    // Reads on until the element open at `depth` has ended.
    void skipToEndOf(std::size_t depth);
    // Reads the rest of the message, raising ResponseError for a fault in it.
    void finish();

  private:
    struct ContextFree {
        void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
    };
    struct Range {
        std::uint32_t begin = 0;
        std::uint32_t size = 0;
    };
    struct Attribute {
        OpenElement name;
        Range value;
    };
    struct Declaration {
        const xmlChar* prefix;  // null for the default namespace
        const xmlChar* ns;
    };
    struct Record {
        Token token;
        OpenElement element;  // of a start tag
        Range attributes;     // of a start tag: indexes into attributes_
        Range declarations;   // of a start tag: indexes into declarations_
        Range text;           // of text: offsets into storage_
        bool blank = true;    // of text
    };

    static void onDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*);
    static void onStartElement(void* context, const xmlChar* localname, const xmlChar* prefix,
                               const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                               int attributeCount, int defaultedCount, const xmlChar** attributes);
    static void onEndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*);
    static void onCharacters(void* context, const xmlChar* text, int length);
    static void onCdata(void* context, const xmlChar* text, int length);
    void addText(std::string_view piece, bool blank);
    static XmlStream& of(void* context);

    xmlParserCtxt& context();
    const xmlChar* qualifiedName(const xmlChar* localName, const xmlChar* prefix,
                                 const xmlChar* uri);
    Range store(std::string_view text);
    void dropTokens();
    bool headIsReady() const;
    void feed();
    Token finished();
    [[noreturn]] void fail();
    std::string_view stored(Range range) const;

    std::unique_ptr<xmlParserCtxt, ContextFree> ctxt_;
    std::string_view rest_;
    bool fed_ = false;  // the whole text is with the parser
    XmlGuard guard_;
    // Tokens the parser has read and the stream not yet handed out, from head_ on.
    std::vector<Record> records_;
    std::vector<Attribute> attributes_;
    std::vector<Declaration> declarations_;
    std::string storage_;
    std::size_t head_ = 0;
    const Record* current_ = nullptr;
    std::vector<OpenElement> open_;
    bool sawElement_ = false;
    bool failed_ = false;  // refused: nothing more is read
};

// The calling thread's stream.
XmlStream& threadXmlStream();

}  // namespace soap
