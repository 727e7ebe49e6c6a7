/*
 * Checks that the ASCII case helpers fold, compare and classify only the unaccented letters A-Z
 * and a-z, byte by byte, whatever the process locale is. Each test walks a table of cases and
 * expects exact results. The last test reads the C locale's classes for all 256 byte values before
 * a Latin-1 locale is set, then expects the helpers and percent encoding to give the same answers
 * under that locale.
 */
#include "platform/core/ascii_case.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <string>

#include "platform/core/percent_encoding.h"
#include "tests/platform/core/latin1_locale.h"

namespace {

// One input and the exact texts expected from upper and lower folding; the strings are compared
// byte for byte, so embedded zero bytes count.
struct FoldCase {
    std::string text;
    std::string upper;
    std::string lower;
};

TEST(AsciiCase, FoldsOnlyTheUnaccentedLatinLetters) {
    // The 'ç' and 'ã' of the UTF-8 row are two bytes each, none in A-Z or a-z, so only a and o
    // fold; the last row shows that a zero byte does not end the text.
    const FoldCase cases[] = {
        {"", "", ""},
        {"azAZ", "AZAZ", "azaz"},
        // The neighbours of the letter ranges stay: @ [ ` { sit just outside A-Z and a-z.
        {"@[`{09_-", "@[`{09_-", "@[`{09_-"},
        // UTF-8 letters and Latin-1 bytes are not letters here.
        {"ação É", "AçãO É", "ação É"},
        {std::string("\xC9\xE9\xFF", 3), std::string("\xC9\xE9\xFF", 3),
         std::string("\xC9\xE9\xFF", 3)},
        {std::string("a\0b", 3), std::string("A\0B", 3), std::string("a\0b", 3)},
    };
    for (const FoldCase& c : cases) {
        EXPECT_EQ(core::asciiUpper(c.text), c.upper) << c.text;
        EXPECT_EQ(core::asciiLower(c.text), c.lower) << c.text;
    }
}

TEST(AsciiCase, ComparesWithoutRegardToAsciiCaseOnly) {
    struct Comparison {
        std::string_view a;
        std::string_view b;
        bool equal;
    };
    // Lengths that differ by one, in either order, must compare unequal, so a prefix is never
    // taken for a match.
    const Comparison cases[] = {
        {"", "", true},         {"Content-Type", "content-TYPE", true},
        {"abc", "abcd", false}, {"abcd", "abc", false},
        {"@", "`", false},  // 0x40 and 0x60 differ by the case bit but are not letters
        {"[", "{", false},      {"É", "é", false},
    };
    for (const Comparison& c : cases) {
        EXPECT_EQ(core::equalsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    }
}

TEST(AsciiCase, MatchesAPrefixWithoutRegardToAsciiCase) {
    EXPECT_TRUE(core::startsWithIgnoringAsciiCase("Bearer abc", "bearer "));
    // An empty prefix matches any text.
    EXPECT_TRUE(core::startsWithIgnoringAsciiCase("x", ""));
    EXPECT_FALSE(core::startsWithIgnoringAsciiCase("Bear", "bearer"));
    // 'ä' is two UTF-8 bytes, so the texts already differ at the second byte.
    EXPECT_FALSE(core::startsWithIgnoringAsciiCase("Bärer", "barer"));
}

// What the C locale's classes say of every byte, taken before another locale is set.
struct ByteClasses {
    // Indexed by byte value, 0 to 255.
    std::array<bool, 256> letter;
    std::array<bool, 256> letterOrDigit;
};

// Reads std::isalpha and std::isalnum for every byte value under whatever locale is current, so it
// must run before another locale is set.
ByteClasses cLocaleClasses() {
    ByteClasses classes{};
    for (int b = 0; b < 256; ++b) {
        classes.letter[b] = std::isalpha(b) != 0;
        classes.letterOrDigit[b] = std::isalnum(b) != 0;
    }
    return classes;
}

TEST(AsciiCase, UnderALatinOneLocaleLettersAndEncodingsStayTheCLocales) {
    // Both the classes and the encoding are taken before latinOne exists, so they are the C
    // locale's answers; latinOne's destructor puts the C locale back when the test ends.
    const ByteClasses expected = cLocaleClasses();
    const std::string accented = "ação É \xE9";
    const std::string encoded = core::percentEncoded(accented);
    const core::test::LatinOneLocale latinOne;
    for (int b = 0; b < 256; ++b) {
        // b runs from 0 to 255 and is passed as char, so bytes from 0x80 up reach the helpers as
        // negative values where char is signed.
        const char c = static_cast<char>(b);
        EXPECT_EQ(core::isAsciiLetter(c), expected.letter[b]) << b;
        EXPECT_EQ(core::isAsciiLetterOrDigit(c), expected.letterOrDigit[b]) << b;
    }
    EXPECT_EQ(core::percentEncoded(accented), encoded);
    // The bytes of ç, ã, É and 0xE9, which isalpha now takes for letters, must come through
    // unchanged.
    EXPECT_EQ(core::asciiUpper(accented), "AçãO É \xE9");
}

}  // namespace
