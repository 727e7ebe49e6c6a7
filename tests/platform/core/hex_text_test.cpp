/*
 * Checks that lowerHex writes each byte as two lower-case hex digits, high nibble first, including
 * zero bytes and bytes from 0x80 up.
 */
#include "platform/core/hex_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HexText, WritesEveryByteAsTwoLowerCaseDigits) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {std::string("\0", 1), "00"},
        {"\x0f\xf0", "0ff0"},
        {"\x7f\x80\xff", "7f80ff"},
        {"Az", "417a"},
    };
    for (const auto& [bytes, hex] : cases) {
        EXPECT_EQ(core::lowerHex(bytes), hex) << hex;
    }
}

}  // namespace
