#include "platform/lang/language_dispatcher.h"

#include <gtest/gtest.h>

#include "platform/core/errors.h"

namespace lang {
namespace {

TEST(LanguageDispatcherTest, NumbersLanguagesFromOne) {
    LanguageDispatcher d({"Portuguese", "Spanish", "English"});
    EXPECT_EQ(d.languageName(), "Portuguese");
    d.setActiveLanguage(3);
    EXPECT_EQ(d.languageName(), "English");
}

TEST(LanguageDispatcherTest, UnknownNumberStaysSetAndFailsOnItsName) {
    LanguageDispatcher d({"Portuguese", "Spanish", "English"});
    for (int number : {0, -2, 4}) {
        EXPECT_THROW(d.setActiveLanguage(number), core::Error) << number;
        EXPECT_EQ(d.activeLanguage(), number);
    }
    try {
        d.setActiveLanguage(0);
    } catch (const core::Error& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (-1)");
    }
}

}  // namespace
}  // namespace lang
