#pragma once

#include <string>
#include <vector>

namespace erpctl_test {

// A query of numbers with more digits than a double keeps, beside one it holds.
inline constexpr const char* kExactNumbersQuery =
    "select 12345678901234567890123 x, -0.12345678901234567891 y, 2.5 z from dual";

// What erpctl sql prints of it in a format: every digit the database gave.
struct ExactNumbersOutput {
    const char* format;
    std::string out;
};

inline std::vector<ExactNumbersOutput> exactNumbersOutputs() {
    const std::string gap(24, ' ');  // each of the first two columns is 23 wide, then two blanks
    return {
        {"csv", "X,Y,Z\n12345678901234567890123,-0.12345678901234567891,2.5\n"},
        {"json",
         "[\n  {\n    \"X\": 12345678901234567890123,\n    \"Y\": -0.12345678901234567891,\n"
         "    \"Z\": 2.5\n  }\n]\n"},
        {"table",
         "X" + gap + "Y" + gap + "Z\n12345678901234567890123  -0.12345678901234567891  2.5\n"},
    };
}

}  // namespace erpctl_test
