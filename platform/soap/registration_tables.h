#pragma once

#include <span>
#include <string_view>

#include "platform/soap/invocation_registry.h"
#include "platform/soap/type_registry.h"

namespace soap {

// Generated binding modules describe their registrations as tables; these functions make the
// registry calls in table order, which is the order of the entries in the registries.

struct ElementInfoStep {
    ElementInfo::What what;
    std::string_view operation;
    std::string_view element;  // the parameter; empty for method information
    std::string_view attributeText;
    ElementFlags flags;
};

struct InterfaceRegistration {
    const InterfaceType* type;
    std::string_view ns;
    std::string_view encoding;
    std::string_view soapActionTemplate;  // empty: none registered
    bool documentStyle;                   // registers invoke options
    std::span<const ElementInfoStep> elementInfos;
};

// Steps 1 to 4 of a service's registration: interface, SOAP action, invoke options, then the
// method and parameter information of each operation.
void registerInterface(InvocationRegistry& registry, const InterfaceRegistration& reg);

struct TypeStep {
    // End closes every table, so that a table is never empty.
    enum class What { Class, Array, ArrayTypeInfo, Enum, Scalar, ExternalPropName, End };
    What what;
    const void* info;  // ClassInfo, ArrayInfo or EnumInfo; the owner class for property names
    std::string_view ns;
    std::string_view name;          // the type's own name; the property's name
    std::string_view externalName;  // the XML name when it differs; the attribute text
    Kind scalarKind = Kind::String;
};

void registerTypes(TypeRegistry& registry, std::string_view module,
                   std::span<const TypeStep> steps);

}  // namespace soap
