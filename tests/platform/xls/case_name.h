#pragma once

#include <cctype>
#include <string>

namespace xls::test {

// A parameterised case's name in the test output: its description with every character that a
// test name may not hold turned into '_'.
inline std::string caseName(const char* description) {
    std::string name;
    for (const char* c = description; *c; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

}  // namespace xls::test
