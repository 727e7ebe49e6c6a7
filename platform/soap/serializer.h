#pragma once

#include <string_view>

#include "platform/soap/field_list_stack.h"
#include "platform/soap/remotable.h"
#include "platform/soap/type_registry.h"
#include "platform/soap/xml_writer.h"

namespace soap {

inline constexpr std::string_view kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr std::string_view kXsdNamespace = "http://www.w3.org/2001/XMLSchema";

// A value to write, whatever holds it: a property or an operation's argument. `data` points to
// the value by kind: the scalar's C++ type, an int (enumerations), a Remotable (objects) or an
// ArrayField (arrays).
struct ValueRef {
    const void* data = nullptr;
    bool present = false;
};

ValueRef refOf(const FieldInfo& info, const FieldBase& field);

// How one element is written: its name and namespace (empty: unqualified), its flags, its type,
// and for arrays the item element's name and namespace.
struct ElementSpec {
    std::string_view name;
    std::string_view ns;
    ElementFlags flags = 0;
    TypeRef type;
    std::string_view itemName;
    std::string_view itemNs;
};

// Literal: elements as the schema declares them (document style). Encoded: SOAP section 5
// encoding (RPC style): members unqualified, every value typed with xsi:type, arrays as
// SOAP-ENC:Array with unqualified "item" elements.
enum class Encoding { Literal, Soap };

inline constexpr std::string_view kSoapEncodingNamespace =
    "http://schemas.xmlsoap.org/soap/encoding/";

// Writes values as elements following the registrations: optional elements only when assigned,
// nillable ones as xsi:nil when they hold nothing, unbounded arrays inline.
class Serializer {
  public:
    Serializer(XmlWriter& writer, const TypeRegistry& types, Encoding encoding = Encoding::Literal)
        : writer_(writer), types_(types), encoding_(encoding) {}

    void writeElement(const ElementSpec& spec, ValueRef value);
    // Writes the properties of `object` as children of the element already started.
    void writeMembers(const Remotable& object);

  private:
    void writeContent(const ElementSpec& spec, ValueRef value);
    void writeArrayItems(const ElementSpec& spec, const ArrayField& array);
    void writeNil(std::string_view name, std::string_view ns);
    void writeTypeAttributes(const ElementSpec& spec, ValueRef value);

    XmlWriter& writer_;
    const TypeRegistry& types_;
    Encoding encoding_;
    FieldListStack& fieldLists_ = FieldListStack::ofThisThread();
};

// How a property of a contract class is written: qualified with the namespace of the class that
// declares it, array items named as registered for the property (TypeRegistry::memberNames).
ElementSpec memberSpec(const FieldInfo& field, const MemberNames& names,
                       Encoding encoding = Encoding::Literal);

// The wire text of a scalar or enumeration value.
std::string scalarText(const TypeRef& type, const void* data);

}  // namespace soap
