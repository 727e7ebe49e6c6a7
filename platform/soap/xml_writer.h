#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace soap {

// Writes XML text with namespace prefixes bound where first needed and kept in scope for the
// element's descendants. An element written with an empty namespace is unqualified; no default
// namespace is ever declared, so unprefixed names never pick one up.
class XmlWriter {
  public:
    // Namespaces bound on the first element under fixed prefixes ("SOAP-ENV", "xsi", ...).
    void bindFixedPrefix(std::string prefix, std::string ns);

    // `localName` must stay valid until the element ends.
    void startElement(std::string_view ns, std::string_view localName);
    // Makes `ns` bound on the element just started, so that its children share one declaration.
    void declareNamespace(std::string_view ns);
    void attribute(std::string_view ns, std::string_view localName, std::string_view value);
    // "prefix:localName" with `ns` bound on the element just started, for QName attribute values.
    std::string qualifiedValue(std::string_view ns, std::string_view localName);
    void text(std::string_view value);
    // Copies well-formed XML as it stands (a data set's schema and data).
    void raw(std::string_view xml);
    void endElement();

    const std::string& output() const { return out_; }
    // Hands the text over without copying it; the writer is left empty.
    std::string release() { return std::move(out_); }

  private:
    // Views into fixed_ and prefixes_, whose nodes never move.
    struct Binding {
        std::string_view ns;
        std::string_view prefix;
    };
    struct Open {
        std::string_view prefix;
        std::string_view localName;
        std::size_t bindingCount;
    };
    using PrefixByNamespace = std::map<std::string, std::string, std::less<>>;

    std::string_view prefixFor(std::string_view ns);
    // The prefix in scope for `ns`; a namespace not in scope gets a binding, declared by the
    // caller.
    std::string_view bind(std::string_view ns);
    void declare(const Binding& binding);
    void closeStartTag();

    std::string out_;
    PrefixByNamespace fixed_;
    std::vector<Binding> bindings_;
    std::vector<Open> open_;
    bool startTagOpen_ = false;
    PrefixByNamespace prefixes_;
    int nextPrefix_ = 1;
};

void appendEscaped(std::string& out, std::string_view text, bool inAttribute);

}  // namespace soap
