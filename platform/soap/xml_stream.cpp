#include "platform/soap/xml_stream.h"

#include <libxml/SAX2.h>
#include <libxml/dict.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/soap/errors.h"
#include "platform/soap/xml_parser.h"
#include "platform/soap/xml_writer.h"

namespace soap {

namespace {

std::string_view chars(const xmlChar* text) {
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// The parser hands an attribute value over with the ampersands it held written as "&#38;", to
// be turned back as the document is built (no other reference is left in it: the message can
// declare no entity).
void appendAttributeValue(std::string& out, std::string_view value) {
    constexpr std::string_view kAmpersand = "&#38;";
    for (std::size_t at = value.find(kAmpersand); at != std::string_view::npos;
         at = value.find(kAmpersand)) {
        out.append(value.substr(0, at));
        out += '&';
        value.remove_prefix(at + kAmpersand.size());
    }
    out.append(value);
}

}  // namespace

XmlStream& XmlStream::of(void* context) {
    return *static_cast<XmlStream*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

void XmlStream::onDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    of(context).guard_.refuseDocumentType(context);
}

void XmlStream::onStartElement(void* context, const xmlChar* localname, const xmlChar* prefix,
                               const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                               int attributeCount, int, const xmlChar** attributes) {
    XmlStream& stream = of(context);
    if (!stream.guard_.enterElement(context))
        return;
    Record record{Token::StartTag,
                  {stream.qualifiedName(localname, prefix, uri), uri, uri ? prefix : nullptr}};
    record.declarations = {static_cast<std::uint32_t>(stream.declarations_.size()),
                           static_cast<std::uint32_t>(namespaceCount)};
    for (int i = 0; i < namespaceCount; ++i)
        stream.declarations_.push_back({namespaces[2 * i], namespaces[2 * i + 1]});
    record.attributes = {static_cast<std::uint32_t>(stream.attributes_.size()),
                         static_cast<std::uint32_t>(attributeCount)};
    for (int i = 0; i < attributeCount; ++i) {
        const xmlChar** attribute = attributes + 5 * i;
        const std::string_view value(reinterpret_cast<const char*>(attribute[3]),
                                     static_cast<std::size_t>(attribute[4] - attribute[3]));
        const std::size_t begin = stream.storage_.size();
        appendAttributeValue(stream.storage_, value);
        const OpenElement name{stream.qualifiedName(attribute[0], attribute[1], attribute[2]),
                               attribute[2], attribute[2] ? attribute[1] : nullptr};
        stream.attributes_.push_back(
            {name,
             {static_cast<std::uint32_t>(begin),
              static_cast<std::uint32_t>(stream.storage_.size() - begin)}});
    }
    stream.records_.push_back(record);
}

void XmlStream::onEndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    XmlStream& stream = of(context);
    stream.guard_.leaveElement();
    stream.records_.push_back({Token::EndTag, {}, {}, {}, {}});
}

// Text, CDATA sections and white space alike; pieces of one text (around a comment, or cut
// where the parser's buffer ended) join in one token.
void XmlStream::onCharacters(void* context, const xmlChar* text, int length) {
    const std::string_view piece(reinterpret_cast<const char*>(text),
                                 static_cast<std::size_t>(length));
    of(context).addText(piece, piece.find_first_not_of(" \t\r\n") == std::string_view::npos);
}

void XmlStream::onCdata(void* context, const xmlChar* text, int length) {
    of(context).addText(
        std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)),
        true);
}

void XmlStream::addText(std::string_view piece, bool blank) {
    if (records_.size() > head_ && records_.back().token == Token::Text) {
        Record& last = records_.back();
        storage_.append(piece);
        last.text.size += static_cast<std::uint32_t>(piece.size());
        last.blank = last.blank && blank;
        return;
    }
    records_.push_back({Token::Text, {}, {}, {}, store(piece), blank});
}

// An element or attribute whose prefix is bound to no namespace keeps it in its name, as the
// document XmlParser builds names it.
const xmlChar* XmlStream::qualifiedName(const xmlChar* localName, const xmlChar* prefix,
                                        const xmlChar* uri) {
    if (prefix == nullptr || uri != nullptr)
        return localName;
    const xmlChar* qualified = xmlDictQLookup(ctxt_->dict, prefix, localName);
    return qualified != nullptr ? qualified : localName;
}

XmlStream::Range XmlStream::store(std::string_view text) {
    const Range range{static_cast<std::uint32_t>(storage_.size()),
                      static_cast<std::uint32_t>(text.size())};
    storage_.append(text);
    return range;
}

std::string_view XmlStream::stored(Range range) const {
    return std::string_view(storage_).substr(range.begin, range.size);
}

xmlParserCtxt& XmlStream::context() {
    if (ctxt_ && xmlDictSize(ctxt_->dict) > static_cast<int>(XmlParser::kMaxKeptNames))
        ctxt_.reset();
    if (!ctxt_) {
        xmlSAXHandler sax{};
        sax.initialized = XML_SAX2_MAGIC;
        sax.internalSubset = onDocumentType;
        sax.startElementNs = onStartElement;
        sax.endElementNs = onEndElement;
        sax.characters = onCharacters;
        sax.ignorableWhitespace = onCharacters;
        sax.cdataBlock = onCdata;
        ctxt_.reset(xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr));
        if (!ctxt_)
            throw std::bad_alloc();
        ctxt_->_private = this;
    }
    return *ctxt_;
}

void XmlStream::open(std::string_view text, std::string_view charset, std::size_t maxDepth) {
    if (!fitsTheParser(text))
        throw ResponseError("The response is too large to read");
    xmlParserCtxt& ctxt = context();
    guard_.start(maxDepth);
    dropTokens();
    current_ = nullptr;
    open_.clear();
    sawElement_ = false;
    failed_ = false;
    rest_ = startMessage(ctxt, text, charset, 0);
    fed_ = false;
    if (foundFault(ctxt))
        fail();
}

// A parser that stopped without a word before the message ended (as it may on bytes its
// encoding cannot decode) has not read a whole message.
XmlStream::Token XmlStream::finished() {
    if (!failed_ && (!sawElement_ || !open_.empty()))
        fail();
    return Token::Finished;
}

void XmlStream::fail() {
    failed_ = true;
    const std::string message = guard_.refused() ? guard_.refusal() : notWellFormedText(*ctxt_);
    ctxt_.reset();  // a failed parse may leave its context in any state
    fed_ = true;
    rest_ = {};
    dropTokens();
    throw ResponseError(message);
}

void XmlStream::feed() {
    const std::size_t size = std::min(rest_.size(), kSliceBytes);
    const bool last = size == rest_.size();
    xmlParseChunk(ctxt_.get(), rest_.data(), static_cast<int>(size), last ? 1 : 0);
    rest_.remove_prefix(size);
    fed_ = last;
    if (guard_.refused() || foundFault(*ctxt_))
        fail();
}

void XmlStream::dropTokens() {
    records_.clear();
    attributes_.clear();
    declarations_.clear();
    storage_.clear();
    head_ = 0;
}

// A text token is handed out once the parser has read what follows it: until then more of it
// may come.
bool XmlStream::headIsReady() const {
    if (head_ >= records_.size())
        return false;
    return fed_ || head_ + 1 < records_.size() || records_[head_].token != Token::Text;
}

XmlStream::Token XmlStream::next() {
    if (head_ >= records_.size())
        dropTokens();
    current_ = nullptr;
    while (!headIsReady()) {
        if (fed_)
            return finished();
        feed();
    }
    current_ = &records_[head_++];
    if (current_->token == Token::StartTag) {
        open_.push_back(current_->element);
        sawElement_ = true;
    }
    if (current_->token == Token::EndTag)
        open_.pop_back();
    return current_->token;
}

std::string_view XmlStream::localName() const {
    return chars(open_.back().localName);
}

std::string_view XmlStream::ns() const {
    return chars(open_.back().ns);
}

std::optional<std::string_view> XmlStream::attribute(std::string_view ns,
                                                     std::string_view localName) const {
    const auto begin = attributes_.begin() + current_->attributes.begin;
    const auto found =
        std::find_if(begin, begin + current_->attributes.size, [&](const Attribute& a) {
            return chars(a.name.localName) == localName && chars(a.name.ns) == ns;
        });
    if (found == begin + current_->attributes.size)
        return std::nullopt;
    return stored(found->value);
}

std::string_view XmlStream::text() const {
    return stored(current_->text);
}

bool XmlStream::textIsBlank() const {
    return current_->blank;
}

void XmlStream::appendStartTag(std::string& out) const {
    const auto appendName = [&out](const OpenElement& name) {
        if (name.prefix != nullptr) {
            out += chars(name.prefix);
            out += ':';
        }
        out += chars(name.localName);
    };
    out += '<';
    appendName(current_->element);
    const auto declarations = declarations_.begin() + current_->declarations.begin;
    for (auto d = declarations; d != declarations + current_->declarations.size; ++d) {
        out += " xmlns";
        if (d->prefix != nullptr) {
            out += ':';
            out += chars(d->prefix);
        }
        out += "=\"";
        appendEscaped(out, chars(d->ns), true);
        out += '"';
    }
    const auto attributes = attributes_.begin() + current_->attributes.begin;
    for (auto a = attributes; a != attributes + current_->attributes.size; ++a) {
        out += ' ';
        appendName(a->name);
        out += "=\"";
        appendEscaped(out, stored(a->value), true);
        out += '"';
    }
}

void XmlStream::skipToEndOf(std::size_t depth) {
    while (open_.size() >= depth) {
        if (next() == Token::Finished)
            return;
    }
}

void XmlStream::finish() {
    while (next() != Token::Finished) {
    }
}

XmlStream& threadXmlStream() {
    thread_local XmlStream stream;
    return stream;
}

}  // namespace soap
