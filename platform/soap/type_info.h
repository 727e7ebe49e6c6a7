#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

#include "platform/soap/element_flags.h"

namespace soap {

class Remotable;

// What a property, parameter or array item holds; decides the wire form of its value.
enum class Kind {
    String,    // xs:string
    Int,       // xs:int
    Long,      // xs:long
    Short,     // xs:short
    UByte,     // xs:unsignedByte
    Boolean,   // xs:boolean
    Double,    // xs:double
    Decimal,   // xs:decimal
    DateTime,  // xs:dateTime
    AnyType,   // xs:anyType
    Xml,       // a returned data set: schema and data as an XML fragment
    Bytes,     // xs:base64Binary
    Enum,
    Object,
    Array,
};

// The XML Schema name of a scalar kind ("int", "string"); empty for the other kinds.
std::string_view schemaTypeName(Kind kind);
bool isScalar(Kind kind);

struct EnumInfo {
    std::string_view name;                     // the C++ type's name
    std::span<const std::string_view> values;  // the wire names, in declaration order
};

struct ClassInfo;
struct ArrayInfo;

// The type of a value: a scalar kind, or an enumeration, class or array description.
struct TypeRef {
    Kind kind = Kind::String;
    const void* info = nullptr;  // EnumInfo, ClassInfo or ArrayInfo by kind

    const EnumInfo& enumInfo() const { return *static_cast<const EnumInfo*>(info); }
    const ClassInfo& classInfo() const { return *static_cast<const ClassInfo*>(info); }
    const ArrayInfo& arrayInfo() const { return *static_cast<const ArrayInfo*>(info); }
};

struct ArrayInfo {
    std::string_view name;  // the C++ name of the array type
    TypeRef item;
};

// One published property of a contract class, in published order.
struct FieldInfo {
    std::string_view name;
    ElementFlags flags = 0;
    TypeRef type;
};

struct ClassInfo {
    std::string_view name;  // the C++ class name
    const ClassInfo* base = nullptr;
    std::span<const FieldInfo> fields;  // own fields only; the base's come first on the wire
    std::unique_ptr<Remotable> (*create)() = nullptr;
};

enum class PassingMode { In, Var, Out };

struct ParamInfo {
    std::string_view name;
    TypeRef type;
    PassingMode mode = PassingMode::In;
};

// An operation as the interface's own type information declares it.
struct OperationInfo {
    std::string_view name;
    std::span<const ParamInfo> params;
    bool hasResult = false;
    TypeRef result;
};

// How calls reach the service: SOAP envelopes, or the service's plain HTTP GET or POST binding
// (parameters as form fields, the answer a bare XML element).
enum class Binding { Soap, HttpGet, HttpPost };

// An interface's own type information; `guid` is its 128-bit identifier in the usual text form.
struct InterfaceType {
    std::string_view name;
    std::string_view guid;
    std::string_view module;
    std::span<const OperationInfo> operations;
    Binding binding = Binding::Soap;
};

}  // namespace soap
