#pragma once

#include <string>
#include <string_view>

#include "platform/core/ascii_case.h"

namespace core::test {

// A parameterised case's name in the test output: its description with every character that a
// test name may not hold turned into '_'.
inline std::string caseName(std::string_view description) {
    std::string name;
    for (const char c : description) {
        name += isAsciiLetterOrDigit(c) ? c : '_';
    }
    return name;
}

}  // namespace core::test
