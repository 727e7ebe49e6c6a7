/*
 * Maps each scalar Kind to the C++ type that stores its values and calls a generic visitor with
 * that type as a std::type_identity tag, so one generic lambda can handle every scalar kind.
 * Because the return type is deduced, every call of f must return the same type.
 */
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/core/errors.h"
#include "platform/core/variant.h"
#include "platform/soap/remotable.h"
#include "platform/soap/scalar_values.h"
#include "platform/soap/type_info.h"

namespace soap {

// Calls `f(std::type_identity<T>{})` with the C++ type that holds values of a scalar kind.
template <class F>
decltype(auto) visitScalarKind(Kind kind, F&& f) {
    switch (kind) {
        case Kind::String:
            return f(std::type_identity<std::string>{});
        case Kind::Int:
            return f(std::type_identity<std::int32_t>{});
        case Kind::Long:
            return f(std::type_identity<std::int64_t>{});
        case Kind::Short:
            return f(std::type_identity<std::int16_t>{});
        case Kind::UByte:
            return f(std::type_identity<std::uint8_t>{});
        case Kind::Boolean:
            return f(std::type_identity<bool>{});
        case Kind::Double:
            return f(std::type_identity<double>{});
        case Kind::Decimal:
            return f(std::type_identity<Decimal>{});
        case Kind::DateTime:
            return f(std::type_identity<XsDateTime>{});
        case Kind::AnyType:
            return f(std::type_identity<core::Variant>{});
        case Kind::Xml:
            return f(std::type_identity<XmlFragment>{});
        case Kind::Bytes:
            return f(std::type_identity<Bytes>{});
        // Enumerations, objects and arrays have no single value type; they fall through to the
        // core::Error below, as would a value outside the enumeration.
        case Kind::Enum:
        case Kind::Object:
        case Kind::Array:
            break;
    }
    throw core::Error("Not a scalar kind");
}

}  // namespace soap
