/*
 * Reads SOAP answers into Remotable objects, from either a libxml2 tree (xmlNode*) or a streamed
 * StreamElement, through templates that work for both. readElement leads to readAccessor, which
 * goes through throughReference and readValue; readValue then branches to enums, objects
 * (readMembers) or arrays (readArrayItems and readItem), or reads a scalar. SOAP encoding follows
 * multi-references in trees and accepts any array item name, while literal encoding checks the
 * names and namespaces of members and array items. Every failure is a ResponseError that names the
 * element's path below Body.
 */
#include "platform/soap/deserializer.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/core/ascii_case.h"
#include "platform/soap/errors.h"
#include "platform/soap/scalar_kinds.h"
#include "platform/soap/xml_input_checks.h"

namespace soap {

namespace {

// libxml2 text is unsigned char, so it is cast for use with standard strings.
const char* chars(const xmlChar* text) {
    return reinterpret_cast<const char*>(text);
}

template <class Element>
[[noreturn]] void fail(const Element& element, const std::string& what) {
    throw ResponseError("Element " + elementPath(element) + ": " + what);
}

template <class Element>
[[noreturn]] void invalidValue(const Element& element, std::string_view text,
                               std::string_view typeName) {
    // Example message: "abc" is not a valid xs:int.
    fail(element, "\"" + std::string(text) + "\" is not a valid " + std::string(typeName));
}

// The local name of the value's xsi:type ("int" of "xsd:int"); empty when it has none.
template <class Element>
std::string xsiTypeName(const Element& element) {
    // A missing xsi:type gives an empty name, which parseVariant reads as text. Example: "xsd:int"
    // becomes "int", and a name without a colon stays as it is.
    std::string typeName = attributeOf(element, kXsiNamespace, "type").value_or("");
    if (const auto colon = typeName.find(':'); colon != std::string::npos)
        typeName.erase(0, colon + 1);
    return typeName;
}

// The value's type comes from its xsi:type; without one it is text.
template <class Element>
core::Variant parseVariant(const Element& node, const std::string& typeName,
                           const std::string& text) {
    // All the integer types are read into a 64-bit integer and the decimal types into a double. A
    // dateTime keeps only its time value, and any other type name is kept as plain text.
    if (typeName == "int" || typeName == "long" || typeName == "short" ||
        typeName == "unsignedByte") {
        const auto value = parseInteger<std::int64_t>(text);
        if (!value)
            invalidValue(node, text, "xs:" + typeName);
        return core::Variant(*value);
    }
    if (typeName == "double" || typeName == "decimal" || typeName == "float") {
        const auto value = parseDouble(text);
        if (!value)
            invalidValue(node, text, "xs:" + typeName);
        return core::Variant(*value);
    }
    if (typeName == "dateTime") {
        const auto value = XsDateTime::parse(text);
        if (!value)
            invalidValue(node, text, "xs:dateTime");
        return core::Variant(value->time);
    }
    return core::Variant(text);
}

std::string innerXml(const xmlNode* node) {
    std::string result;
    xmlBufferPtr buffer = xmlBufferCreate();
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        // Each child is dumped at level 0 without formatting, so the fragment keeps its markup
        // (elements, text and comments) as written.
        xmlNodeDump(buffer, node->doc, const_cast<xmlNode*>(child), 0, 0);
    }
    // The buffer's bytes are copied out before it is freed.
    result.assign(chars(xmlBufferContent(buffer)),
                  static_cast<std::size_t>(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    return result;
}

// Reads the element's content as a value of type T.
template <class T, class Element>
T readScalar(const Element& node, Kind kind) {
    if constexpr (std::is_same_v<T, XmlFragment>) {
        // A fragment takes the raw markup, with no check of its type or text.
        return XmlFragment{innerXml(node)};
    } else if constexpr (std::is_same_v<T, core::Variant>) {
        const std::string typeName = xsiTypeName(node);  // before the stream moves on
        return parseVariant(node, typeName, elementText(node));
    } else {
        std::string text = elementText(node);
        std::optional<T> value;
        if constexpr (std::is_same_v<T, std::string>) {
            // A string takes the text as it is, so an empty element gives an empty string.
            return text;
        } else if constexpr (std::is_same_v<T, bool>) {
            value = parseBoolean(text);
        } else if constexpr (std::is_same_v<T, double>) {
            value = parseDouble(text);
        } else if constexpr (std::is_integral_v<T>) {
            value = parseInteger<T>(text);
        } else {
            // Any other type must provide a static parse that returns an empty optional for a bad
            // text.
            value = T::parse(text);
        }
        if (!value)
            invalidValue(node, text, "xs:" + std::string(schemaTypeName(kind)));
        return *value;
    }
}

template <class Element>
int parseEnum(const Element& node, const EnumInfo& info) {
    // The text must match one of the declared values exactly, and its position in the list becomes
    // the field's index.
    const std::string text = elementText(node);
    for (std::size_t i = 0; i < info.values.size(); ++i) {
        if (info.values[i] == text)
            return static_cast<int>(i);
    }
    fail(node, "\"" + text + "\" is not a value of enumeration " + std::string(info.name));
}

// Whether elements are in an expected namespace, remembering the last pair found the same:
// siblings share one namespace declaration, and most members of a class one expected namespace,
// so that most checks compare two pointers instead of two long URIs.
const xmlChar* namespacePointer(const xmlNode* element) {
    // An element without a namespace gives null, so it never takes the cached comparison.
    return element->ns != nullptr ? element->ns->href : nullptr;
}

const xmlChar* namespacePointer(const StreamElement& element) {
    return element.name.ns;
}

// The cache is hit only when the href pointer is the same and the expected view points at the same
// storage with the same size. Anything else falls back to comparing the strings, and only a match
// is remembered, so a mismatch is checked in full every time.
class MatchedNamespace {
  public:
    template <class Element>
    bool same(const Element& element, std::string_view expected) {
        const xmlChar* href = namespacePointer(element);
        if (href != nullptr && href == href_ && expected.data() == expected_.data() &&
            expected.size() == expected_.size()) {
            return true;
        }
        if (namespaceOf(element) != expected)
            return false;
        href_ = href;
        expected_ = expected;
        return true;
    }

  private:
    const xmlChar* href_ = nullptr;
    std::string_view expected_;
};

bool isElement(const xmlNode* node) {
    return node->type == XML_ELEMENT_NODE;
}

// One level of object nesting while it lives.
class NestingLevel {
  public:
    // Checking before counting lets a refused level leave the depth unchanged. Example: with a
    // limit of 3, depths 0, 1 and 2 pass and a fourth nested object fails.
    template <class Element>
    NestingLevel(std::size_t& depth, std::size_t limit, const Element& node) : depth_(depth) {
        if (depth_ >= limit) {
            fail(node, "objects nest more than " + std::to_string(limit) +
                           " levels deep, past the limit of the reader");
        }
        ++depth_;
    }
    // The depth is restored on every way out, including an exception thrown while the members are
    // read.
    ~NestingLevel() { --depth_; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

  private:
    std::size_t& depth_;
};

}  // namespace

bool holdsNoReference(std::string_view text, std::string_view charset) {
    // Encodings that write ASCII as ASCII, a text that starts as one written so does ('<',
    // white space or a UTF-8 mark, not UTF-16, UTF-32 or EBCDIC without a mark), and no NUL
    // among its first bytes.
    const std::string encoding = core::asciiLower(encodingToRead(text, charset));
    // An empty encoding name counts as one that writes ASCII as ASCII.
    const bool asciiBytes = encoding.empty() || encoding == "utf-8" || encoding == "utf8" ||
                            encoding == "us-ascii" || encoding.starts_with("iso-8859-") ||
                            encoding.starts_with("windows-125");
    // An empty text passes the start check; the byte 0xEF is how a UTF-8 byte-order mark starts.
    const bool asciiStart = text.empty() || std::string_view("< \t\r\n\xEF").find(text.front()) !=
                                                std::string_view::npos;
    // A NUL among the first four bytes points to UTF-16 or UTF-32 without a mark. Any "href"
    // anywhere, even inside ordinary text, is enough to keep the answer off the stream.
    return asciiBytes && asciiStart && text.substr(0, 4).find('\0') == std::string_view::npos &&
           text.find("href") == std::string_view::npos;
}

std::string_view namespaceOf(const xmlNode* node) {
    // An element without a namespace gives an empty view, which compares equal only to an empty
    // expected namespace.
    return node->ns != nullptr && node->ns->href != nullptr ? chars(node->ns->href) : "";
}

std::string_view localName(const xmlNode* node) {
    return chars(node->name);
}

std::string elementPath(const xmlNode* node) {
    std::vector<std::string_view> names;
    // The walk stops at the first node above that is not an element (the document), collecting
    // names innermost first.
    for (; node != nullptr && node->type == XML_ELEMENT_NODE; node = node->parent)
        names.push_back(localName(node));
    return pathFromBody(names);
}

std::string pathFromBody(std::span<const std::string_view> innermostFirst) {
    // Body and everything outside it are dropped; when there is no Body, all the names are kept.
    const auto body = std::find(innermostFirst.begin(), innermostFirst.end(), "Body");
    const std::span<const std::string_view> names(innermostFirst.begin(), body);
    // A path past a dozen names is an answer nested past reason: its start and end name it.
    constexpr std::size_t kKeptAtEachEnd = 6;
    std::string path;
    // Names are written outermost first, joined by '/'. Example: with 14 names, the 6 outermost
    // and the 6 innermost are kept and the 2 between them become one "...", as in a/.../b. Up to
    // 12 names are shown in full.
    for (std::size_t i = names.size(); i-- > 0;) {
        const std::size_t fromStart = names.size() - 1 - i;
        if (fromStart >= kKeptAtEachEnd && i >= kKeptAtEachEnd) {
            if (fromStart == kKeptAtEachEnd)
                path += "/...";
            continue;
        }
        if (!path.empty())
            path += '/';
        path += names[i];
    }
    return path;
}

const xmlNode* firstElement(const xmlNode* node) {
    // Text, comments and other nodes that are not elements are skipped; the result is null when no
    // element is left.
    while (node != nullptr && !isElement(node))
        node = node->next;
    return node;
}

std::optional<std::string> attributeOf(const xmlNode* node, std::string_view ns,
                                       std::string_view localName) {
    const std::string name(localName);
    const std::string href(ns);
    // An empty namespace asks for an attribute without a namespace. The copy from libxml2 is freed
    // once it is converted, and a missing attribute gives nullopt, unlike an empty one.
    xmlChar* value =
        xmlGetNsProp(node, reinterpret_cast<const xmlChar*>(name.c_str()),
                     href.empty() ? nullptr : reinterpret_cast<const xmlChar*>(href.c_str()));
    if (value == nullptr)
        return std::nullopt;
    std::string text = chars(value);
    xmlFree(value);
    return text;
}

bool isNil(const xmlNode* node) {
    xmlChar* nil = xmlGetNsProp(node, reinterpret_cast<const xmlChar*>("nil"),
                                reinterpret_cast<const xmlChar*>(kXsiNamespace.data()));
    if (nil == nullptr)
        return false;
    const std::string_view value = chars(nil);
    // Only "true" and "1" mean nil; "false", "0" or any other value do not.
    const bool result = value == "true" || value == "1";
    xmlFree(nil);
    return result;
}

std::string elementText(const xmlNode* node) {
    std::string text;
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        // Text and CDATA children are joined in order and other nodes such as comments are
        // ignored, so an empty element gives an empty string.
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            text += chars(child->content);
        } else if (isElement(child)) {
            // A value cannot hold child elements.
            fail(child, "unexpected element where a value was expected");
        }
    }
    return text;
}

void Deserializer::readElement(const ElementSpec& spec, const xmlNode* node, FieldBase& field) {
    // Both public overloads only choose the element type for the shared template.
    readAccessor(spec, node, field);
}

void Deserializer::readElement(const ElementSpec& spec, const StreamElement& element,
                               FieldBase& field) {
    readAccessor(spec, element, field);
}

// Only SOAP encoding has references; a literal element's href is an attribute like another.
// A stream cannot go back or ahead to the element a reference stands for: SOAP-encoded answers
// are streamed only when they hold no reference (holdsNoReference), and one found is refused.
template <class Element, class Read>
void Deserializer::throughReference(const Element& accessor, Read&& read) {
    if (encoding_ == Encoding::Soap) {
        if constexpr (std::is_same_v<Element, const xmlNode*>) {
            // In a tree, the accessor's reference is resolved by references_, and the value is
            // read from value.node() while the returned scope is held.
            const MultiReferences::Scope value = references_.follow(accessor);
            return read(value.node());
        } else if (attributeOf(accessor, {}, "href")) {
            fail(accessor, "a reference in an answer read as a stream");
        }
    }
    // Literal answers, and SOAP streams without an href, are read from the accessor itself.
    read(accessor);
}

template <class Element>
void Deserializer::readAccessor(const ElementSpec& spec, const Element& element, FieldBase& field) {
    throughReference(element, [&](const Element& value) { readValue(spec, value, field); });
}

template <class Element>
void Deserializer::appendItem(const TypeRef& item, const Element& element, ArrayField& array) {
    throughReference(element, [&](const Element& value) { readItem(item, value, array); });
}

template <class Element>
void Deserializer::readValue(const ElementSpec& spec, const Element& node, FieldBase& field) {
    // Nil is checked before anything else, so a nil element that is not nillable fails whatever
    // its kind.
    if (isNil(node)) {
        if (!hasFlag(spec.flags, kNillable))
            fail(node, "nil is not allowed here");
        switch (spec.type.kind) {
            case Kind::Enum:
                static_cast<EnumField&>(field).clear();
                return;
            case Kind::Object:
                static_cast<ObjectField&>(field).clear();
                return;
            case Kind::Array:
                // A nil array stays as it was and is not marked assigned.
                return;
            default:
                visitScalarKind(spec.type.kind, [&]<class T>(std::type_identity<T>) {
                    static_cast<Value<T>&>(field).clear();
                });
                return;
        }
    }
    switch (spec.type.kind) {
        case Kind::Enum:
            static_cast<EnumField&>(field).setIndex(parseEnum(node, spec.type.enumInfo()));
            return;
        case Kind::Object: {
            // The object is built apart and installed only when all its members were read, so a
            // failure leaves the field as it was.
            std::unique_ptr<Remotable> object = spec.type.classInfo().create();
            readMembers(node, *object);
            static_cast<ObjectField&>(field).reset(std::move(object));
            return;
        }
        case Kind::Array:
            readArrayItems(spec, node, static_cast<ArrayField&>(field));
            return;
        default:
            break;
    }
    // visitScalarKind maps the kind to its C++ type T, and the field is cast to the matching
    // Value<T>.
    visitScalarKind(spec.type.kind, [&]<class T>(std::type_identity<T>) {
        static_cast<Value<T>&>(field).set(readScalar<T>(node, spec.type.kind));
    });
}

template <class Element>
void Deserializer::readArrayItems(const ElementSpec& spec, const Element& node, ArrayField& array) {
    // The array is marked assigned before any item is read, so an empty element gives an assigned
    // empty array rather than an absent one.
    array.markAssigned();
    const bool anyItemName = encoding_ == Encoding::Soap;
    forEachChild(
        node, [] {},
        [&](const Element& child) {
            // In literal encoding, every item must carry the item name and the item namespace of
            // the spec exactly; SOAP encoding accepts any name.
            if (!anyItemName &&
                (localName(child) != spec.itemName || namespaceOf(child) != spec.itemNs)) {
                fail(child,
                     "unknown element; the array's items are named " + std::string(spec.itemName));
            }
            appendItem(spec.type.arrayInfo().item, child, array);
        });
}

template <class Element>
void Deserializer::readItem(const TypeRef& item, const Element& node, ArrayField& array) {
    switch (item.kind) {
        case Kind::Object: {
            auto& objects = static_cast<ObjectArrayField&>(array);
            // A nil object item appends a null entry, keeping the position of the following items.
            if (isNil(node))
                return objects.append(nullptr);
            std::unique_ptr<Remotable> object = item.classInfo().create();
            readMembers(node, *object);
            objects.append(std::move(object));
            return;
        }
        case Kind::Enum:
            static_cast<EnumArrayField&>(array).appendIndex(parseEnum(node, item.enumInfo()));
            return;
        case Kind::Array:
            // fail never returns, so this case does not fall through to the scalars.
            fail(node, "arrays of arrays are not supported");
        default:
            break;
    }
    visitScalarKind(item.kind, [&]<class T>(std::type_identity<T>) {
        auto& scalars = static_cast<ScalarArray<T>&>(array);
        // A nil scalar item keeps its place as a nil entry.
        if (isNil(node))
            return scalars.addNil();
        scalars.add(readScalar<T>(node, item.kind));
    });
}

bool Deserializer::isAddedMember(std::string_view ns, const ClassInfo& info,
                                 const std::vector<MemberNames>& names) const {
    // An unknown element is tolerated when it is in the class's own namespace or in the namespace
    // of any of its members; in any other namespace it is an error. The names are indexed in step
    // with layout.fields.
    if (ns == types_.classEntry(info).ns)
        return true;
    const ClassLayout& layout = types_.layout(info);
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        if (memberSpec(*layout.fields[i].info, names[i], encoding_).ns == ns)
            return true;
    }
    return false;
}

template <class Element>
void Deserializer::readMembers(const Element& node, Remotable& object) {
    // The nesting guard lives for the whole read of this object's members.
    const NestingLevel nesting(nesting_, maxNesting_, node);
    const ClassInfo& info = object.classInfo();
    const ClassLayout& layout = types_.layout(info);
    const std::vector<MemberNames>& names = types_.memberNames(info);
    FieldListStack::Level level(fieldLists_, object);
    const FieldList& fields = level.fields();
    std::vector<bool>& seen = level.marks();
    MatchedNamespace namespaces;
    // Members mostly come in the order of the contract: the one after the last found is tried
    // before the index.
    std::size_t next = 0;
    // Text among the members is refused, unlike text between array items.
    const auto onText = [&] {
        fail(node, "unexpected text among the elements of " + std::string(info.name));
    };
    forEachChild(node, onText, [&](const Element& child) {
        const std::string_view name = localName(child);
        std::size_t index = next;
        // The fast path needs the predicted field to be one found by name with the same local
        // name; otherwise the name is looked up. Example: with fields a, b and c, the children a,
        // b and c hit the fast path each time, while c right after a is looked up (index 2) and
        // sets next to 3.
        if (index >= layout.fields.size() || !layout.fields[index].foundByName ||
            layout.fields[index].info->name != name) {
            const auto found = layout.byName.find(name);
            if (found == layout.byName.end()) {
                // A tolerated unknown element is skipped without being read.
                if (isAddedMember(namespaceOf(child), info, names))
                    return;
                fail(child, "unknown element in " + std::string(info.name));
            }
            index = found->second;
        }
        // Continuing after the matched field lets the prediction catch up after a member that is
        // out of order.
        next = index + 1;
        const FieldInfo& fi = *layout.fields[index].info;
        const ElementSpec spec = memberSpec(fi, names[index], encoding_);
        // Only literal encoding checks the namespace of the members.
        if (encoding_ == Encoding::Literal && !namespaces.same(child, spec.ns)) {
            fail(child, "unknown element in " + std::string(info.name) + " (namespace \"" +
                            std::string(namespaceOf(child)) + "\", expected \"" +
                            std::string(spec.ns) + "\")");
        }
        FieldBase& target = *fields[index];
        // An unbounded array appears as repeated elements, one item each, so it is not marked as
        // seen and may repeat.
        if (hasFlag(fi.flags, kUnbounded) && fi.type.kind == Kind::Array) {
            appendItem(fi.type.arrayInfo().item, child, static_cast<ArrayField&>(target));
            return;
        }
        // Every other member may appear at most once; an absent one is simply left untouched.
        if (seen[index])
            fail(child, "element appears more than once");
        seen[index] = true;
        readAccessor(spec, child, target);
    });
}

}  // namespace soap
