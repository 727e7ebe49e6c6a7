#pragma once

#include <libxml/tree.h>

#include <string>
#include <vector>

#include "platform/soap/field_list_stack.h"
#include "platform/soap/multi_references.h"
#include "platform/soap/read_limits.h"
#include "platform/soap/remotable.h"
#include "platform/soap/serializer.h"
#include "platform/soap/type_registry.h"

namespace soap {

// Fills properties from document/literal or SOAP-encoded elements. An element that does not
// fit the contract raises ResponseError naming it, and the caller discards what was being
// filled; the exception is a member the contract does not know in a namespace its members use,
// which a later version of the service added (a compatible change) and which is skipped.
// SOAP-encoded accessors may refer to their value elsewhere in the message (MultiReferences).
// Objects may nest `limits.nesting` levels deep, counting those reached through references; one
// level more raises ResponseError, so that no answer can take the reader past its stack.
class Deserializer {
  public:
    explicit Deserializer(const TypeRegistry& types, Encoding encoding = Encoding::Literal,
                          const ReadLimits& limits = {})
        : types_(types), encoding_(encoding), maxNesting_(limits.nesting) {}

    // Reads one element into `field`, a property of the kind `spec.type` describes. Unbounded
    // arrays are read one item per element through appendItem.
    void readElement(const ElementSpec& spec, const xmlNode* node, FieldBase& field);
    void appendItem(const TypeRef& item, const xmlNode* node, ArrayField& array);
    // Reads the children of `node` into the properties of `object`.
    void readMembers(const xmlNode* node, Remotable& object);

  private:
    void readValue(const ElementSpec& spec, const xmlNode* node, FieldBase& field);
    void readItem(const TypeRef& item, const xmlNode* node, ArrayField& array);
    void readArrayItems(const ElementSpec& spec, const xmlNode* node, ArrayField& array);
    bool isAddedMember(const xmlNode* child, const ClassInfo& info,
                       const std::vector<MemberNames>& names) const;
    MultiReferences::Scope follow(const xmlNode* accessor);

    const TypeRegistry& types_;
    Encoding encoding_;
    std::size_t maxNesting_;
    std::size_t nesting_ = 0;
    MultiReferences references_;
    FieldListStack& fieldLists_ = FieldListStack::ofThisThread();
};

// The element's path from the SOAP body ("AdicionarCargaResult/Objeto/Status"), for messages.
std::string elementPath(const xmlNode* node);
std::string_view namespaceOf(const xmlNode* node);
std::string_view localName(const xmlNode* node);
bool isNil(const xmlNode* node);
// `node` when it is an element, else the first element among its following siblings; null when
// there is none.
const xmlNode* firstElement(const xmlNode* node);
// The element's text; raises ResponseError when it holds child elements instead.
std::string elementText(const xmlNode* node);

}  // namespace soap
