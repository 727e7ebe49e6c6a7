#include "platform/db/param_list.h"

#include <gtest/gtest.h>

namespace db {
namespace {

TEST(ParamListTest, ReadsValuesByNameWithoutRegardToCaseFirstLineWins) {
    const ParamList list({"LANGUAGE=3", "Default Company=12", "language=1", "EMPTY="});
    EXPECT_EQ(list.value("language"), "3");
    EXPECT_EQ(list.value("DEFAULT COMPANY"), "12");
    EXPECT_EQ(list.value("EMPTY"), "");
    EXPECT_FALSE(list.value("MISSING"));
    EXPECT_FALSE(list.value("LANG"));
}

TEST(ParamListTest, TextHasOneCrLfEndedLinePerEntry) {
    const ParamList list = ParamList::fromText("A=1\r\nB=2\nC=3\r\n");
    EXPECT_EQ(list.lines(), (std::vector<std::string>{"A=1", "B=2", "C=3"}));
    EXPECT_EQ(list.text(), "A=1\r\nB=2\r\nC=3\r\n");
    EXPECT_EQ(ParamList().text(), "");
    EXPECT_TRUE(ParamList::fromText("").empty());
}

}  // namespace
}  // namespace db
