// A statement reads the same whatever locale the process runs under: a Qt host sets the user's,
// and a Latin-1 one takes the bytes of accented letters for letters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/core/latin1_locale.h"
#include "tests/platform/db/oracle_test_database.h"

namespace db::testing {
namespace {

// Each statement's rows, or the error it raises, on a database of its own: the translation of
// a statement is kept per connection, and must be made under the locale of the moment.
std::vector<std::string> outcomes(const std::vector<std::string>& statements) {
    std::vector<std::string> results;
    for (const std::string& sql : statements) {
        OracleTestDatabase db;
        const std::string error = db.errorOf(sql);
        results.push_back(error == "no error" ? db.rows(sql) : error);
    }
    return results;
}

TEST(StatementLocale, ALatinOneLocaleChangesNeitherWordsNorNames) {
    const std::vector<std::string> statements = {
        "select 1 n\xE9 from dual",             // Latin-1 é right after a name
        "select 1 \xC3\xA9 from dual",          // UTF-8 é where a name begins
        "select 1 a\xC3\xA9z from dual",        // inside a name
        "select 1 from dual where 1 = :p\xE9",  // inside a parameter's name
        "select \"n\xE9\" from dual",           // a quoted name may hold it
        "select 'n\xE9' v from dual",           // and so may a text
    };
    const std::vector<std::string> underC = outcomes(statements);
    const core::test::LatinOneLocale latinOne;
    EXPECT_EQ(outcomes(statements), underC);
}

}  // namespace
}  // namespace db::testing
