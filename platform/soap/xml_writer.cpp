#include "platform/soap/xml_writer.h"

namespace soap {

void appendEscaped(std::string& out, std::string_view text, bool inAttribute) {
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                if (inAttribute) {
                    out += "&quot;";
                } else {
                    out += c;
                }
                break;
            case '\r':
                out += "&#13;";
                break;
            case '\n':
                if (inAttribute) {
                    out += "&#10;";
                } else {
                    out += c;
                }
                break;
            case '\t':
                if (inAttribute) {
                    out += "&#9;";
                } else {
                    out += c;
                }
                break;
            default:
                out += c;
        }
    }
}

void XmlWriter::bindFixedPrefix(std::string prefix, std::string ns) {
    fixed_.push_back({std::move(ns), std::move(prefix)});
}

std::string_view XmlWriter::prefixFor(std::string_view ns) {
    for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it) {
        if (it->ns == ns)
            return it->prefix;
    }
    for (const Binding& b : fixed_) {
        if (b.ns == ns) {
            bindings_.push_back(b);
            out_ += " xmlns:" + b.prefix + "=\"";
            appendEscaped(out_, ns, true);
            out_ += '"';
            return bindings_.back().prefix;
        }
    }
    // A namespace declared again in another subtree keeps the prefix it had before.
    auto [known, added] = prefixes_.try_emplace(std::string(ns), std::string());
    if (added)
        known->second = "ns" + std::to_string(nextPrefix_++);
    bindings_.push_back({std::string(ns), known->second});
    out_ += " xmlns:" + bindings_.back().prefix + "=\"";
    appendEscaped(out_, ns, true);
    out_ += '"';
    return bindings_.back().prefix;
}

void XmlWriter::closeStartTag() {
    if (startTagOpen_) {
        out_ += '>';
        startTagOpen_ = false;
    }
}

void XmlWriter::startElement(std::string_view ns, std::string_view localName) {
    closeStartTag();
    const std::size_t bindingCount = bindings_.size();
    out_ += '<';
    const std::size_t nameAt = out_.size();
    out_ += localName;
    std::string prefix;
    if (!ns.empty()) {
        // The declaration, when needed, is written after the name; the prefix goes before it.
        prefix = prefixFor(ns);
        out_.insert(nameAt, prefix.size() + 1, ':');
        out_.replace(nameAt, prefix.size(), prefix);
    }
    open_.push_back({std::move(prefix), localName, bindingCount});
    startTagOpen_ = true;
}

void XmlWriter::declareNamespace(std::string_view ns) {
    if (!ns.empty() && startTagOpen_)
        prefixFor(ns);
}

void XmlWriter::attribute(std::string_view ns, std::string_view localName, std::string_view value) {
    std::string name(localName);
    if (!ns.empty())
        name = std::string(prefixFor(ns)) + ":" + name;
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    appendEscaped(out_, value, true);
    out_ += '"';
}

std::string XmlWriter::qualifiedValue(std::string_view ns, std::string_view localName) {
    return std::string(prefixFor(ns)) + ":" + std::string(localName);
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
    Open open = std::move(open_.back());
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
    bindings_.resize(open.bindingCount);
}

}  // namespace soap
