/*
 * Writes XML into one string, escaping text and attribute values through two lookup tables and
 * binding namespace prefixes as elements and attributes need them. bindings_ is a stack of the
 * prefixes in scope. startElement records how many bindings were in scope before it, and
 * endElement cuts the stack back to that count, so a binding declared on an element ends with that
 * element. A start tag is left open after startElement so that attributes and declarations can
 * still be written into it. The next element, text, raw XML or end tag closes it, and an element
 * with nothing inside ends as "/>".
 */
#include "platform/soap/xml_writer.h"

#include <array>

namespace soap {

namespace {

// What a character becomes in text and in attribute values; empty where it stays as it is.
struct Escapes {
    std::array<std::string_view, 256> text{};
    std::array<std::string_view, 256> attribute{};
};

// '\r' is written as a character reference because a parser's line-end normalization would
// otherwise turn it into "\n". Attribute values also keep '"', since the value is quoted with it,
// and keep '\n' and '\t', which attribute-value normalization would turn into spaces.
constexpr Escapes makeEscapes() {
    Escapes e;
    for (auto* table : {&e.text, &e.attribute}) {
        (*table)['&'] = "&amp;";
        (*table)['<'] = "&lt;";
        (*table)['>'] = "&gt;";
        (*table)['\r'] = "&#13;";
    }
    e.attribute['"'] = "&quot;";
    e.attribute['\n'] = "&#10;";
    e.attribute['\t'] = "&#9;";
    return e;
}

constexpr Escapes kEscapes = makeEscapes();

}  // namespace

void appendEscaped(std::string& out, std::string_view text, bool inAttribute) {
    const auto& escapes = inAttribute ? kEscapes.attribute : kEscapes.text;
    // Runs of characters that stay as they are go in one append.
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cast makes bytes above 127 index entries 128 to 255 instead of a negative index.
        // Those entries are empty, so multibyte UTF-8 text passes through unchanged.
        const std::string_view escape = escapes[static_cast<unsigned char>(text[i])];
        if (escape.empty())
            continue;
        out.append(text.data() + runStart, i - runStart);
        out += escape;
        runStart = i + 1;
    }
    // Example: for text "a<b", i=1 appends "a" and then "&lt;" and sets runStart to 2. This final
    // append adds "b", giving "a&lt;b".
    out.append(text.data() + runStart, text.size() - runStart);
}

void XmlWriter::bindFixedPrefix(std::string prefix, std::string ns) {
    // try_emplace keeps the first prefix given for a namespace; a later call for the same
    // namespace is ignored.
    fixed_.try_emplace(std::move(ns), std::move(prefix));
}

std::string_view XmlWriter::bind(std::string_view ns) {
    for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it) {
        if (it->ns == ns)
            return it->prefix;
    }
    auto known = fixed_.find(ns);
    if (known == fixed_.end()) {
        // A namespace declared again in another subtree keeps the prefix it had before.
        known = prefixes_.find(ns);
        if (known == prefixes_.end())
            known = prefixes_.emplace(ns, "ns" + std::to_string(nextPrefix_++)).first;
    }
    // The views point into map nodes, which std::map never moves, so they stay valid as other
    // entries are added.
    bindings_.push_back({known->first, known->second});
    return known->second;
}

void XmlWriter::declare(const Binding& binding) {
    out_ += " xmlns:";
    out_ += binding.prefix;
    out_ += "=\"";
    appendEscaped(out_, binding.ns, true);
    out_ += '"';
}

std::string_view XmlWriter::prefixFor(std::string_view ns) {
    // bind only grows bindings_ when the namespace was not in scope, so comparing sizes tells
    // whether a declaration must be written.
    const std::size_t bound = bindings_.size();
    const std::string_view prefix = bind(ns);
    if (bindings_.size() != bound)
        declare(bindings_.back());
    return prefix;
}

void XmlWriter::closeStartTag() {
    if (startTagOpen_) {
        out_ += '>';
        startTagOpen_ = false;
    }
}

void XmlWriter::startElement(std::string_view ns, std::string_view localName) {
    closeStartTag();
    // The count is taken before the element's own namespace is bound, so endElement drops that
    // binding too. The declaration is written after the name, as a start tag requires.
    const std::size_t bindingCount = bindings_.size();
    const std::string_view prefix = ns.empty() ? std::string_view() : bind(ns);
    out_ += '<';
    if (!prefix.empty()) {
        out_ += prefix;
        out_ += ':';
    }
    out_ += localName;
    if (bindings_.size() != bindingCount)
        declare(bindings_.back());
    open_.push_back({prefix, localName, bindingCount});
    startTagOpen_ = true;
}

void XmlWriter::declareNamespace(std::string_view ns) {
    if (!ns.empty() && startTagOpen_)
        prefixFor(ns);
}

void XmlWriter::attribute(std::string_view ns, std::string_view localName, std::string_view value) {
    const std::string_view prefix = ns.empty() ? std::string_view() : prefixFor(ns);
    out_ += ' ';
    if (!prefix.empty()) {
        out_ += prefix;
        out_ += ':';
    }
    out_ += localName;
    out_ += "=\"";
    appendEscaped(out_, value, true);
    out_ += '"';
}

std::string XmlWriter::qualifiedValue(std::string_view ns, std::string_view localName) {
    std::string value(prefixFor(ns));
    value += ':';
    value += localName;
    return value;
}

void XmlWriter::text(std::string_view value) {
    closeStartTag();
    appendEscaped(out_, value, false);
}

void XmlWriter::raw(std::string_view xml) {
    closeStartTag();
    out_ += xml;
}

void XmlWriter::endElement() {
    // A start tag still open means nothing was written inside the element, so it is closed as an
    // empty element.
    const Open open = open_.back();
    open_.pop_back();
    if (startTagOpen_) {
        out_ += "/>";
        startTagOpen_ = false;
    } else {
        out_ += "</";
        if (!open.prefix.empty()) {
            out_ += open.prefix;
            out_ += ':';
        }
        out_ += open.localName;
        out_ += '>';
    }
    // A namespace used again after this point is declared again, with the same prefix taken from
    // fixed_ or prefixes_.
    bindings_.resize(open.bindingCount);
}

}  // namespace soap
