/*
 * Tests the LIKE bound helpers. fixedStart keeps a pattern's text up to its first % or _.
 * textAfterEveryExtension gives a text above every text that begins with the start, or none when
 * no such text exists.
 */
#include "platform/db/oracle/like_bounds.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace db::oracle {
namespace {

TEST(LikeBounds, TheFixedStartEndsAtTheFirstWildcard) {
    EXPECT_EQ(fixedStart("PAD%"), "PAD");
    EXPECT_EQ(fixedStart("P_D%"), "P");
    EXPECT_EQ(fixedStart("%PAD"), "");
    EXPECT_EQ(fixedStart("PADARIA"), "PADARIA");
}

struct AfterCase {
    std::string start;
    std::optional<std::string> after;
    std::string inside;  // a text that begins with start
};

TEST(LikeBounds, EveryTextThatBeginsWithTheStartLiesBelowTheTextAfter) {
    // The expected values show that trailing 0xFF bytes are dropped and the last other byte goes
    // up by one: "A\xFF" gives "B", while an all-0xFF or empty start gives none.
    const AfterCase cases[] = {
        {"PAD", "PAE", "PADARIA"},
        {"JO\xC3\x83", "JO\xC3\x84", "JO\xC3\x83O \xF0\x9F\x98\x80"},
        {"A\xFF", "B", "A\xFF\xFF\xFFZ"},
        {"\xFF\xFF", std::nullopt, "\xFF\xFF"},
        {"", std::nullopt, "anything"},
    };
    for (const AfterCase& c : cases) {
        SCOPED_TRACE(c.start);
        const std::optional<std::string> after = textAfterEveryExtension(c.start);
        EXPECT_EQ(after, c.after);
        if (after) {
            EXPECT_LT(c.inside, *after);
            // Four 0xFF bytes stand in for the highest bytes an extension could add, so the bound
            // must lie above them too.
            EXPECT_LT(c.start + "\xFF\xFF\xFF\xFF", *after);
        }
    }
}

}  // namespace
}  // namespace db::oracle
