// The role's password is written into the statement that enables the role, so only ASCII
// letters and digits may make it, whatever locale the process runs under: a Qt host sets the
// user's, and a Latin-1 one takes the bytes of accented letters for letters.
#include "host/library_role.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/errors.h"
#include "tests/platform/core/latin1_locale.h"

namespace {

struct PasswordCase {
    std::string password;
    std::string outcome;  // the statement, or the error's message
};

std::string outcomeFor(const std::string& password) {
    try {
        return libraryRoleStatement(LibrarySettings(db::ParamList({"ROLE PASSWORD=" + password})));
    } catch (const core::Error& e) {
        return e.what();
    }
}

TEST(LibraryRole, OnlyAsciiLettersAndDigitsMakeThePasswordUnderAnyLocale) {
    const std::string refused = "The ROLE PASSWORD setting may hold only letters and digits";
    const std::vector<PasswordCase> cases = {
        {"SENHA123", "SET ROLE VORTA_USER IDENTIFIED BY SENHA123"},
        {"senh\xE9", refused},      // Latin-1 é
        {"senh\xC3\xA9", refused},  // UTF-8 é
        {"a b", refused},
        {"x;drop", refused},
    };
    for (const PasswordCase& c : cases) {
        EXPECT_EQ(outcomeFor(c.password), c.outcome) << c.password;
    }
    const core::test::LatinOneLocale latinOne;
    for (const PasswordCase& c : cases) {
        EXPECT_EQ(outcomeFor(c.password), c.outcome) << c.password << " under Latin-1";
    }
}

}  // namespace
