#pragma once

#include <cstdint>

namespace soap {

// Bits describing how an element appears on the wire. Contract properties carry them as their
// index; operations carry them for their parameters and return element.
using ElementFlags = std::uint32_t;

inline constexpr ElementFlags kOptional = 1;     // minOccurs 0: written only when assigned
inline constexpr ElementFlags kUnbounded = 2;    // repeats inline, no wrapper element
inline constexpr ElementFlags kNillable = 4;     // may carry xsi:nil="true"
inline constexpr ElementFlags kUnqualified = 8;  // the element name carries no namespace
inline constexpr ElementFlags kReference = 128;  // a reference to a schema element (data set)

constexpr bool hasFlag(ElementFlags flags, ElementFlags bit) {
    return (flags & bit) != 0;
}

}  // namespace soap
