#pragma once

#include <libxml/tree.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/soap/field_list_stack.h"
#include "platform/soap/multi_references.h"
#include "platform/soap/read_limits.h"
#include "platform/soap/remotable.h"
#include "platform/soap/serializer.h"
#include "platform/soap/stream_element.h"
#include "platform/soap/type_registry.h"

namespace soap {

// Fills properties from document/literal or SOAP-encoded elements. An element that does not
// fit the contract raises ResponseError naming it, and the caller discards what was being
// filled; the exception is a member the contract does not know in a namespace its members use,
// which a later version of the service added (a compatible change) and which is skipped.
// SOAP-encoded accessors may refer to their value elsewhere in the message (MultiReferences).
// Objects may nest `limits.nesting` levels deep, counting those reached through references; one
// level more raises ResponseError, so that no answer can take the reader past its stack.
// It reads elements of a document (XmlParser) or, for document/literal messages, elements as an
// XmlStream reads them, with the same results and the same errors.
class Deserializer {
  public:
    explicit Deserializer(const TypeRegistry& types, Encoding encoding = Encoding::Literal,
                          const ReadLimits& limits = {})
        : types_(types), encoding_(encoding), maxNesting_(limits.nesting) {}

    // Reads one element into `field`, a property of the kind `spec.type` describes.
    void readElement(const ElementSpec& spec, const xmlNode* node, FieldBase& field);
    // The same from a stream at the element's start tag; the stream ends up past the element's
    // end. A SOAP-encoded element read so may hold no reference (holdsNoReference).
    void readElement(const ElementSpec& spec, const StreamElement& element, FieldBase& field);

  private:
    // Calls `read` with the element `accessor` stands for: the one its reference names, where
    // the encoding has references, else itself.
    template <class Element, class Read>
    void throughReference(const Element& accessor, Read&& read);
    template <class Element>
    void readAccessor(const ElementSpec& spec, const Element& element, FieldBase& field);
    // Unbounded arrays are read one item per element.
    template <class Element>
    void appendItem(const TypeRef& item, const Element& element, ArrayField& array);
    template <class Element>
    void readValue(const ElementSpec& spec, const Element& element, FieldBase& field);
    template <class Element>
    void readItem(const TypeRef& item, const Element& element, ArrayField& array);
    template <class Element>
    void readArrayItems(const ElementSpec& spec, const Element& element, ArrayField& array);
    // Reads the children of `element` into the properties of `object`.
    template <class Element>
    void readMembers(const Element& element, Remotable& object);
    bool isAddedMember(std::string_view ns, const ClassInfo& info,
                       const std::vector<MemberNames>& names) const;

    const TypeRegistry& types_;
    Encoding encoding_;
    std::size_t maxNesting_;
    std::size_t nesting_ = 0;
    MultiReferences references_;
    FieldListStack& fieldLists_ = FieldListStack::ofThisThread();
};

// Whether a SOAP-encoded message surely holds no reference to another element (no "href" in
// it), so that it can be read as a stream: false when its encoding might hide one from a look
// at its bytes.
bool holdsNoReference(std::string_view text, std::string_view charset);

// The element's path from the SOAP body ("AdicionarCargaResult/Objeto/Status"), for messages.
std::string elementPath(const xmlNode* node);
// The same from the names of an element and its ancestors, innermost first, up to the body.
std::string pathFromBody(std::span<const std::string_view> innermostFirst);
std::string_view namespaceOf(const xmlNode* node);
std::string_view localName(const xmlNode* node);
// The value of one of the element's attributes (`ns` empty: an unqualified one); nullopt when it
// has none.
std::optional<std::string> attributeOf(const xmlNode* node, std::string_view ns,
                                       std::string_view localName);
bool isNil(const xmlNode* node);
// `node` when it is an element, else the first element among its following siblings; null when
// there is none.
const xmlNode* firstElement(const xmlNode* node);
// The element's text; raises ResponseError when it holds child elements instead.
std::string elementText(const xmlNode* node);

// Each child element of `node` into `onChild`, and each text among them that is not white space
// into `onText`.
template <class OnText, class OnChild>
void forEachChild(const xmlNode* node, OnText&& onText, OnChild&& onChild) {
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_TEXT_NODE && !xmlIsBlankNode(const_cast<xmlNode*>(child)))
            onText();
        else if (child->type == XML_ELEMENT_NODE)
            onChild(child);
    }
}

}  // namespace soap
