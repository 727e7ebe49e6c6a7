/*
 * Tests the Oracle dialect. A folder database's SYSDATE must follow the offset stored in
 * SYS.SERVER_CLOCK. Result columns and bound parameters must be named and converted the Oracle
 * way. Constructs the dialect cannot translate must fail with an error naming them or the matching
 * ORA- code. translate() must hand back a cached result for repeated text, except for a statement
 * that carries a role password.
 */
#include "platform/db/oracle/oracle_dialect.h"

#include <gtest/gtest.h>

#include "platform/core/clock.h"
#include "platform/db/database.h"
#include "platform/db/database_error.h"
#include "platform/db/query.h"
#include "tests/platform/db/oracle_test_database.h"
#include "tests/platform/db/temp_database.h"

namespace db::testing {
namespace {

// SYSDATE of a folder whose server clock is set, less this machine's time, in seconds.
double sysdateAheadBy(const std::string& clockRows) {
    // Each call builds its own temporary folder, so one case's clock row never reaches the next;
    // with no row inserted, SYSDATE should match the local clock.
    TempDatabase folder;
    // The schema script is the CREATE TABLE followed by the caller's text, so clockRows must be
    // empty or end with its own semicolon.
    folder.addSchema("SYS", "CREATE TABLE SERVER_CLOCK (OFFSET_SECONDS NUMBER);" + clockRows);
    Database database("ServerClockTest");
    database.setDriverName("ORACLE");
    database.setParams(folder.params());
    database.open();
    Query query("ServerClockTest");
    query.setSql("select sysdate from dual");
    query.open();
    // days() carries the fraction of a day, so the difference times 86400 is in seconds; for
    // example, a SYSDATE 0.125 days ahead gives 10800.
    return (query.field(0).asDateTime().days() - core::Clock::now().days()) * 86400;
}

TEST(OracleServerClock, SysdateFollowsTheFoldersServerClock) {
    struct Case {
        const char* rows;
        double aheadSeconds;
    };
    // -10860 is three hours and one minute behind, so both an offset behind the local clock and
    // one that is not a whole hour are checked.
    for (const Case& c : {Case{"INSERT INTO SERVER_CLOCK VALUES (10800);", 10800},
                          Case{"INSERT INTO SERVER_CLOCK VALUES (-10860);", -10860}, Case{"", 0}}) {
        // SYSDATE keeps whole seconds, and the test takes a moment.
        EXPECT_NEAR(sysdateAheadBy(c.rows), c.aheadSeconds, 2.0) << c.rows;
    }
}

TEST(OracleDialectNames, ColumnsAreNamedAsOracleNamesThem) {
    OracleTestDatabase db;
    auto q =
        db.query("select sysdate \"Data\", nvl(n, 0), name nome, t.id from s.t t where id = 1");
    q->open();
    // A quoted alias keeps its case, and an unquoted alias or bare column is upper-cased. An
    // unaliased expression is named by its text, upper-cased with spaces removed, and a qualified
    // column drops its table prefix.
    ASSERT_EQ(q->fieldCount(), 4u);
    EXPECT_EQ(q->field(0).fieldName(), "Data");
    EXPECT_EQ(q->field(1).fieldName(), "NVL(N,0)");
    EXPECT_EQ(q->field(2).fieldName(), "NOME");
    EXPECT_EQ(q->field(3).fieldName(), "ID");
    // The SYSDATE column reports DateTime, not text or a number.
    EXPECT_EQ(q->field(0).dataType(), FieldType::DateTime);
}

TEST(OracleDialectParameters, ReachTheEngineByNameAndConvertLikeOracle) {
    OracleTestDatabase db;
    // :1 is bound by the name "1", not by position, and :k appears twice, so one binding feeds
    // both places.
    auto q = db.query("select name from s.t where id = :1 and decode(:k, 0, 1, :k) = 1");
    q->paramByName("1").setAsString("2");  // text key against a number column
    // decode(:k, 0, 1, :k) is 1 only when :k compares equal to the number 0, so the row passes
    // only if that comparison holds.
    q->paramByName("k").setAsFloat(0);
    q->open();
    EXPECT_EQ(rowsText(*q), "João");
    // The query is closed and reopened so the second run uses the new text value of :k.
    q->close();
    q->paramByName("k").setAsString("0");  // text against the number 0
    q->open();
    EXPECT_EQ(rowsText(*q), "João");
}

// One construct the dialect refuses, with a fragment its exception text must contain.
struct RefusedCase {
    const char* sql;
    const char* message;  // a part of the error text
};

// gtest uses this to label each instantiated case with its SQL instead of a byte dump.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.sql;
}

class OracleRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(OracleRefused, FailsNamingTheConstruct) {
    OracleDialect dialect;
    try {
        // No database is opened: the refusal must come from translate() itself, before any engine
        // sees the text.
        dialect.translate(GetParam().sql);
        FAIL() << "translated: " << GetParam().sql;
    } catch (const DatabaseError& e) {
        // A substring match, so the message may carry more text around the expected fragment.
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

// The cases cover hierarchical queries, unsupported functions, (+) misuses reported with Oracle's
// own codes, MERGE, PL/SQL beyond plain blocks, FOR UPDATE and syntax errors. The ROWNUM cases are
// rownum > 1 and rownum <= 2 combined with ORDER BY.
INSTANTIATE_TEST_SUITE_P(
    Constructs, OracleRefused,
    ::testing::Values(
        RefusedCase{"select level from dual connect by level < 3", "LEVEL"},
        RefusedCase{"select id from s.t start with id = 1 connect by prior id = n", "CONNECT BY"},
        RefusedCase{"select id from s.t where rownum > 1", "ROWNUM"},
        RefusedCase{"select id from s.t where rownum <= 2 order by id", "ROWNUM"},
        RefusedCase{"select soundex(name) from s.t", "the function SOUNDEX"},
        RefusedCase{"select a.id from s.a a, s.b b where b.a_id(+) = a.id or a.id = 1",
                    "ORA-01719"},
        RefusedCase{"select a.id from s.a a, s.b b where b.a_id(+) = a.id(+)", "ORA-01468"},
        RefusedCase{"select a.id from s.a a, s.b b where b.a_id(+) in (1, 2)", "ORA-01719"},
        RefusedCase{"select a.id from s.a a, s.b b where b.a_id(+) = a.id and a.id(+) = b.a_id",
                    "ORA-01416"},
        RefusedCase{"select a.id from s.a a join s.b b on b.a_id = a.id, s.c c where c.b_val(+) = "
                    "b.val and a.id(+) = c.x",
                    "ORA-25156"},
        RefusedCase{"merge into s.t using dual on (1 = 1)", "the statement MERGE"},
        RefusedCase{"begin if 1 = 1 then null; end if; end;", "PL/SQL statement IF"},
        RefusedCase{"declare x number; begin null; end;", "DECLARE"},
        RefusedCase{"begin x := 1; end;", "PL/SQL statement X"},
        RefusedCase{"select * from s.t for update", "FOR UPDATE"},
        RefusedCase{"select 'open from dual", "ORA-01756"},
        RefusedCase{"select 1 from dual where", "ORA-00936"},
        RefusedCase{"select 1 from dual dual2 extra", "ORA-00933"},
        RefusedCase{"select (1 from dual", "ORA-00907"}));

// translate() returns a pointer-like handle, so equality here means the same cached translation
// comes back for identical text, and a one-digit change gets another.
TEST(OracleDialectCache, TranslatesEachTextOnce) {
    OracleDialect dialect;
    const auto first = dialect.translate("select nvl(1, 2) from dual");
    EXPECT_EQ(dialect.translate("select nvl(1, 2) from dual"), first);
    EXPECT_NE(dialect.translate("select nvl(1, 3) from dual"), first);
}

TEST(OracleDialectCache, NeverKeepsAStatementThatCarriesAPassword) {
    OracleDialect dialect;
    const auto first = dialect.translate("SET ROLE APP_ROLE IDENTIFIED BY SENHA123");
    // A SET ROLE with IDENTIFIED BY is translated afresh on each call, so the text with its
    // password is never kept in the cache.
    EXPECT_NE(dialect.translate("SET ROLE APP_ROLE IDENTIFIED BY SENHA123"), first);
}

}  // namespace
}  // namespace db::testing
