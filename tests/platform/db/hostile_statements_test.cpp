// Statements built to break the translator or to slip past it: each gets a clear error, and
// nothing of it runs.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/database_error.h"
#include "platform/db/oracle/oracle_dialect.h"
#include "tests/platform/core/case_name.h"
#include "tests/platform/db/oracle_test_database.h"

namespace db::testing {
namespace {

// Joins times copies of text; zero gives an empty string.
std::string repeated(const std::string& text, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

// For example nested("(", "1", ")", 3) gives "(((1)))"; the cases below use depths far past the
// translator's limit.
std::string nested(const std::string& open, const std::string& core, const std::string& close,
                   size_t depth) {
    return repeated(open, depth) + core + repeated(close, depth);
}

struct HostileCase {
    std::string name;
    std::string sql;
    std::string error;  // the start of the message
};

// Googletest prints a parameter through a PrintTo it finds beside the type, so failures show the
// case name instead of a statement of up to a megabyte.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

class HostileStatements : public ::testing::TestWithParam<HostileCase> {
  protected:
    // A function-local static gives one OracleTestDatabase shared by every case, built on first
    // use.
    static OracleTestDatabase& database() {
        static OracleTestDatabase db;
        return db;
    }
};

TEST_P(HostileStatements, GetAClearErrorAndChangeNothing) {
    // The count of s.log before the statement; comparing it afterwards shows that no part of a
    // rejected statement ran.
    const std::string before = database().rows("select count(*) from s.log");
    try {
        database().execute(GetParam().sql);
        FAIL() << "ran";
    } catch (const DatabaseError& e) {
        // Only the start of the message is compared, so the expected text can be an Oracle code
        // with or without the rest of its wording.
        EXPECT_EQ(std::string(e.what()).substr(0, GetParam().error.size()), GetParam().error)
            << e.what();
    }
    EXPECT_EQ(database().rows("select count(*) from s.log"), before);
}

// Built once at namespace scope: 2000 CASE levels around "1", about 40 kilobytes of text.
const std::string deepCase = nested("case when 1 = 1 then ", "1", " end", 2000);

// Each case must be refused before it reaches the engine, and several hide a delete or extra SQL
// after a quoting trick. The one-megabyte literal is 1 << 20 = 1048576 bytes plus its wrapper,
// past the 1000000 the message names. The NUL case passes an explicit length so the embedded NUL
// and the delete after it stay in the string. Every depth case stops at the level limit of 100,
// whether it nests parentheses, CASEs, subqueries, NOTs, minus signs or calls inside a block.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileStatements,
    ::testing::Values(
        HostileCase{"brackets", "insert into s.log ([msg]) values ('x')",
                    "ORA-00911: invalid character"},
        HostileCase{"bracket swallowing a quote",
                    "insert into s.log ([, 'x], msg) select 1 from dual --') values ('x')",
                    "ORA-00911: invalid character"},
        HostileCase{"backquotes", "insert into s.log (`msg`) values ('x')",
                    "ORA-00911: invalid character"},
        HostileCase{"question mark", "insert into s.log (msg) values (?)",
                    "ORA-00911: invalid character"},
        HostileCase{"dollar parameter", "insert into s.log (msg) values ($x)",
                    "ORA-00911: invalid character"},
        HostileCase{"string as a column", "insert into s.log ('msg') values ('x')",
                    "ORA-00904: invalid identifier"},
        HostileCase{"USING without parentheses",
                    "insert into s.log select a.dummy from dual a join dual b using dummy",
                    "ORA-00906: missing left parenthesis"},
        HostileCase{"unterminated string", "insert into s.log values ('x); delete s.log; --",
                    "ORA-01756: quoted string not properly terminated"},
        HostileCase{"unterminated quoted name", "insert into s.log (\"msg) values ('x')",
                    "ORA-01740: missing double quote in identifier"},
        HostileCase{"empty quoted name", "insert into s.log (\"\") values ('x')",
                    "ORA-01741: illegal zero-length identifier"},
        HostileCase{"unterminated comment", "insert into s.log values ('x') /* delete s.log",
                    "ORA-01742: comment not properly terminated"},
        HostileCase{"NUL", std::string("insert into s.log values ('x\0'); delete s.log", 46),
                    "ORA-00911: invalid character"},
        HostileCase{"identifier too long",
                    "insert into s.log (" + repeated("M", 129) + ") values ('x')",
                    "ORA-00972: identifier is too long"},
        HostileCase{"one megabyte", "insert into s.log values ('" + repeated("x", 1 << 20) + "')",
                    "Oracle dialect cannot translate a statement longer than 1000000 bytes"},
        HostileCase{"2000 parentheses",
                    "insert into s.log select " + nested("(", "1", ")", 2000) + " from dual",
                    "ORA-03095: expression level is too deep, maximum 100"},
        HostileCase{"2000 nested CASEs", "insert into s.log select " + deepCase + " from dual",
                    "ORA-03095: expression level is too deep, maximum 100"},
        HostileCase{
            "2000 nested subqueries",
            "insert into s.log select * from " + nested("(select * from ", "dual", ")", 2000),
            "ORA-03095: expression level is too deep, maximum 100"},
        HostileCase{
            "5000 NOTs",
            "insert into s.log select 'x' from dual where " + repeated("not ", 5000) + "1 = 1",
            "ORA-03095: expression level is too deep, maximum 100"},
        HostileCase{"5000 minus signs",
                    "insert into s.log select " + repeated("- ", 5000) + "1 from dual",
                    "ORA-03095: expression level is too deep, maximum 100"},
        HostileCase{"2000 nested calls in a block",
                    "begin s.registra(" + nested("s.pkg.dobro(", "1", ")", 2000) + "); end;",
                    "ORA-03095: expression level is too deep, maximum 100"}),
    [](const ::testing::TestParamInfo<HostileCase>& info) {
        // Googletest accepts only letters, digits and underscores in a case name, so names such as
        // "2000 parentheses" pass through caseName first.
        return core::test::caseName(info.param.name);
    });

// Below the translator's limit the engine's own parser may still run out of room; what it
// takes runs, and the rest gets the engine's error rather than a crash.
TEST(OracleNesting, WithinTheLimitTranslatesAndRunsWhatTheEngineTakes) {
    // Below the limit of 100, 40 parentheses and 8 CASEs translate and run and give their value.
    OracleTestDatabase db;
    EXPECT_EQ(db.rows("select " + nested("(", "1", ")", 40) + " from dual"), "1");
    EXPECT_EQ(db.rows("select " + nested("case when 1 = 1 then ", "2", " end", 8) + " from dual"),
              "2");
    OracleDialect dialect;
    // This call only translates, with no engine, so 97 levels, just under 100, show that the
    // translator accepts the depth.
    EXPECT_NO_THROW(dialect.translate("select " + nested("(", "1", ")", 97) + " from dual"));
    try {
        // 90 CASEs are within the translator's limit but beyond what the engine's parser takes, so
        // the engine's own error comes back instead of a crash.
        db.rows("select " + nested("case when 1 = 1 then ", "2", " end", 90) + " from dual");
        FAIL() << "the engine took 90 nested CASEs";
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "parser stack overflow");
    }
}

// USING joins on equality of each listed column; the rows of a query come back joined by ";", as
// "1;2;3" shows.
TEST(OracleUsing, JoinsOnTheListedColumnsAsOracleDoes) {
    OracleTestDatabase db;
    EXPECT_EQ(db.rows("select count(*) from dual a join dual b using (dummy)"), "1");
    EXPECT_EQ(db.rows("select x.id from s.t x join s.t y using (id, name) order by x.id"), "1;2;3");
    // An ON join followed by a USING join in one FROM clause must still give 3 rows.
    EXPECT_EQ(db.rows("select count(*) from s.a a left join s.b b on b.a_id = a.id join s.t t "
                      "using (id)"),
              "3");
}

}  // namespace
}  // namespace db::testing
