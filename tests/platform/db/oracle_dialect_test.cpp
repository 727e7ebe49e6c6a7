#include "platform/db/oracle/oracle_dialect.h"

#include <gtest/gtest.h>

#include "platform/db/database.h"
#include "platform/db/database_error.h"
#include "platform/db/query.h"
#include "tests/platform/db/oracle_rule.h"
#include "tests/platform/db/oracle_test_database.h"
#include "tests/platform/db/temp_database.h"

namespace db::testing {
namespace {

TEST_P(OracleRule, RunsWithOraclesMeaning) {
    EXPECT_EQ(database().rows(GetParam().sql), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    SchemasDualSysdateUser, OracleRule,
    ::testing::Values(
        RuleCase{"schema", "select name from s.t where id = 2", "João"},
        RuleCase{"dual", "select 1 from dual", "1"},
        RuleCase{"user", "select user from dual", "TESTER"},
        RuleCase{"sysdate",
                 "select count(*) from dual where sysdate > to_date('01/01/2020', 'DD/MM/YYYY')",
                 "1"},
        RuleCase{"strings and comments", "select '(+) -- || decode(' x /* nvl( */ from dual -- end",
                 "(+) -- || decode("},
        RuleCase{"quoted alias", "select 'v' \"Data\" from dual", "v"}));

INSTANTIATE_TEST_SUITE_P(
    DecodeAndNvl, OracleRule,
    ::testing::Values(
        RuleCase{"decode null matches null", "select decode(null, null, 'null', 'other') from dual",
                 "null"},
        RuleCase{"decode pairs", "select decode(2, 1, 'one', 2, 'two', 'other') from dual", "two"},
        RuleCase{"decode no default", "select decode(3, 1, 'one', 2, 'two') from dual", "<null>"},
        RuleCase{"decode default", "select decode(3, 1, 'one', 'default') from dual", "default"},
        RuleCase{"decode column search",
                 "select decode(n, 10, 'ten', null, 'none', 'else') from s.t order by id",
                 "ten;none;else"},
        RuleCase{"decode text against number", "select decode('0', 0, 'zero', 'other') from dual",
                 "zero"},
        RuleCase{"nvl", "select nvl(n, -1) from s.t order by id", "10;-1;5"},
        RuleCase{"nvl2", "select nvl2(n, 'set', 'unset') from s.t order by id", "set;unset;set"},
        RuleCase{"empty text is null", "select nvl('', 'empty') from dual", "empty"}));

INSTANTIATE_TEST_SUITE_P(
    ToChar, OracleRule,
    ::testing::Values(
        RuleCase{"09", "select to_char(1, '09') from dual", " 01"},
        RuleCase{"09 overflow", "select to_char(123, '09') from dual", "###"},
        RuleCase{"FM09", "select to_char(5, 'FM09') from dual", "05"},
        RuleCase{"999 negative", "select to_char(-5, '999') from dual", "  -5"},
        RuleCase{"999 zero", "select to_char(0, '999') from dual", "   0"},
        RuleCase{"groups and decimals", "select to_char(1234.5, '9G999D99') from dual",
                 " 1,234.50"},
        RuleCase{"rounding", "select to_char(2.675, '9.99') from dual", " 2.68"},
        RuleCase{"fraction only", "select to_char(0.5, '9.99') from dual", "  .50"},
        RuleCase{"FM trims", "select to_char(1234.5, 'FM9999.99') from dual", "1234.5"},
        RuleCase{"no model", "select to_char(0.5) || '|' || to_char(12) from dual", ".5|12"},
        RuleCase{"date model", "select to_char(d, 'DD/MM/YYYY HH24:MI') from s.t where id = 2",
                 "15/11/2026 08:30"},
        RuleCase{"month name", "select to_char(d, 'DD MON YYYY') from s.t where id = 2",
                 "15 NOV 2026"},
        RuleCase{"to_date", "select to_date('05/11/2026 14:30', 'DD/MM/YYYY HH24:MI') from dual",
                 "2026-11-05 14:30:00"}));

INSTANTIATE_TEST_SUITE_P(
    TextAndNumbers, OracleRule,
    ::testing::Values(
        RuleCase{"substr", "select substr('abcdef', 2, 3) from dual", "bcd"},
        RuleCase{"substr from 0", "select substr('abcdef', 0, 2) from dual", "ab"},
        RuleCase{"substr from the end", "select substr('abcdef', -2) from dual", "ef"},
        RuleCase{"substr characters", "select substr('ação', 2, 2) from dual", "çã"},
        RuleCase{"substr past the end", "select nvl(substr('abc', 5), 'null') from dual", "null"},
        RuleCase{"round half away",
                 "select round(2.675, 2), round(-2.5), round(0.125, 2) from dual", "2.68|-3|0.13"},
        RuleCase{"round left of point", "select round(1250, -2) from dual", "1300"},
        RuleCase{"trunc", "select trunc(2.679, 2), trunc(d) from s.t where id = 2",
                 "2.67|2026-11-15 00:00:00"},
        RuleCase{"division is exact", "select 7/2, n/4 from s.t where id = 1", "3.5|2.5"},
        RuleCase{"upper accents", "select upper('ação é ñ') from dual", "AÇÃO É Ñ"},
        RuleCase{"lower accents", "select lower('ÁGUA ÇÃO') from dual", "água ção"},
        RuleCase{"mod", "select mod(7, 3), mod(7, 0) from dual", "1|7"},
        RuleCase{"date plus days", "select to_date('30/11/2026', 'DD/MM/YYYY') + 1.5 from dual",
                 "2026-12-01 12:00:00"},
        RuleCase{"days between dates",
                 "select to_date('02/12/2026', 'DD/MM/YYYY') - to_date('30/11/2026', 'DD/MM/YYYY') "
                 "from dual",
                 "2"},
        RuleCase{"sysdate minus a day", "select count(*) from dual where sysdate - 1 < sysdate",
                 "1"},
        RuleCase{"chained days", "select to_date('30/11/2026', 'DD/MM/YYYY') + 1 + 1 from dual",
                 "2026-12-02 00:00:00"}));

INSTANTIATE_TEST_SUITE_P(
    Concatenation, OracleRule,
    ::testing::Values(
        RuleCase{"null is empty", "select 'a' || null || 'b' from dual", "ab"},
        RuleCase{"all null is null", "select nvl(null || null, 'null') from dual", "null"},
        RuleCase{"numbers as Oracle writes them", "select 1 || 'x' || 0.5 from dual", "1x.5"},
        RuleCase{"same precedence as +", "select 1 + 2 || 3 from dual", "33"},
        RuleCase{"columns", "select '(' || id || ') ' || name from s.t where id = 1", "(1) Ana"}));

INSTANTIATE_TEST_SUITE_P(
    Comparisons, OracleRule,
    ::testing::Values(
        RuleCase{"like is case-sensitive", "select count(*) from s.t where name like 'ana%'", "1"},
        RuleCase{"like accents", "select id from s.t where name like 'Jo_o'", "2"},
        RuleCase{"text column against number", "select count(*) from s.t where id = '1'", "1"},
        RuleCase{"text literal against number", "select count(*) from dual where '10' > 9", "1"},
        RuleCase{"date between",
                 "select id from s.t where d between to_date('01/11/2026','DD/MM/YYYY') and "
                 "to_date('30/11/2026','DD/MM/YYYY') order by id",
                 "1;2"},
        RuleCase{"date comparison",
                 "select id from s.t where d > to_date('15/11/2026','DD/MM/YYYY') order by id",
                 "2;3"},
        RuleCase{"not between and in",
                 "select id from s.t where id not between 2 and 3 and id in (1, 2)", "1"},
        RuleCase{"nulls last ascending", "select id from s.t order by n", "3;1;2"},
        RuleCase{"nulls first descending", "select id from s.t order by n desc", "2;1;3"},
        RuleCase{"minus", "select id from s.t minus select id from s.a where id > 1", "1"},
        RuleCase{"rownum limit", "select count(*) from (select id from s.t where rownum <= 2)",
                 "2"},
        RuleCase{"rownum below", "select count(*) from (select id from s.t where rownum < 2)", "1"},
        RuleCase{"rownum two limits",
                 "select count(*) from (select id from s.t where rownum <= 2 and rownum < 10)",
                 "2"},
        RuleCase{"rownum counts rows", "select max(r) from (select rownum r from s.t)", "3"}));

INSTANTIATE_TEST_SUITE_P(
    OuterJoins, OracleRule,
    ::testing::Values(
        RuleCase{"optional table",
                 "select a.id, b.val from s.a a, s.b b where b.a_id(+) = a.id order by a.id",
                 "1|b1;2|b2;3|<null>"},
        RuleCase{"chain",
                 "select a.id, b.val, c.x from s.a a, s.b b, s.c c where b.a_id(+) = a.id and "
                 "b.val = c.b_val(+) order by a.id",
                 "1|b1|100;2|b2|<null>;3|<null>|<null>"},
        RuleCase{"mark with blank",
                 "select a.id from s.a a, s.b b where a.id = b.a_id (+) and b.a_id is null", "3"},
        RuleCase{"constant on optional side",
                 "select a.id, b.val from s.a a, s.b b where b.a_id(+) = a.id and b.val(+) = 'b2' "
                 "order by a.id",
                 "1|<null>;2|b2;3|<null>"},
        RuleCase{"inner join stays",
                 "select a.id from s.a a, s.b b where b.a_id = a.id order by a.id", "1;2"},
        RuleCase{"catalogue view", "select id, val from s.v_pessoas order by id",
                 "1|b1;2|b2;3|<null>"}));

// SYSDATE of a folder whose server clock is set, less this machine's time, in seconds.
double sysdateAheadBy(const std::string& clockRows) {
    TempDatabase folder;
    folder.addSchema("SYS", "CREATE TABLE SERVER_CLOCK (OFFSET_SECONDS NUMBER);" + clockRows);
    Database database("ServerClockTest");
    database.setDriverName("ORACLE");
    database.setParams(folder.params());
    database.open();
    Query query("ServerClockTest");
    query.setSql("select sysdate from dual");
    query.open();
    return (query.field(0).asDateTime().days() - core::DateTime::now().days()) * 86400;
}

TEST(OracleServerClock, SysdateFollowsTheFoldersServerClock) {
    struct Case {
        const char* rows;
        double aheadSeconds;
    };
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
    ASSERT_EQ(q->fieldCount(), 4u);
    EXPECT_EQ(q->field(0).fieldName(), "Data");
    EXPECT_EQ(q->field(1).fieldName(), "NVL(N,0)");
    EXPECT_EQ(q->field(2).fieldName(), "NOME");
    EXPECT_EQ(q->field(3).fieldName(), "ID");
    EXPECT_EQ(q->field(0).dataType(), FieldType::DateTime);
}

TEST(OracleDialectParameters, ReachTheEngineByNameAndConvertLikeOracle) {
    OracleTestDatabase db;
    auto q = db.query("select name from s.t where id = :1 and decode(:k, 0, 1, :k) = 1");
    q->paramByName("1").setAsString("2");  // text key against a number column
    q->paramByName("k").setAsFloat(0);
    q->open();
    EXPECT_EQ(rowsText(*q), "João");
    q->close();
    q->paramByName("k").setAsString("0");  // text against the number 0
    q->open();
    EXPECT_EQ(rowsText(*q), "João");
}

struct RefusedCase {
    const char* sql;
    const char* message;  // a part of the error text
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.sql;
}

class OracleRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(OracleRefused, FailsNamingTheConstruct) {
    OracleDialect dialect;
    try {
        dialect.translate(GetParam().sql);
        FAIL() << "translated: " << GetParam().sql;
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Constructs, OracleRefused,
    ::testing::Values(
        RefusedCase{"select level from dual connect by level < 3", "LEVEL"},
        RefusedCase{"select id from s.t start with id = 1 connect by prior id = n", "CONNECT BY"},
        RefusedCase{"select id from s.t where rownum > 1", "ROWNUM"},
        RefusedCase{"select id from s.t where rownum <= 2 order by id", "ROWNUM"},
        RefusedCase{"select lpad(name, 5) from s.t", "the function LPAD"},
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

TEST(OracleDialectCache, TranslatesEachTextOnce) {
    OracleDialect dialect;
    const auto first = dialect.translate("select nvl(1, 2) from dual");
    EXPECT_EQ(dialect.translate("select nvl(1, 2) from dual"), first);
    EXPECT_NE(dialect.translate("select nvl(1, 3) from dual"), first);
}

TEST(OracleDialectCache, NeverKeepsAStatementThatCarriesAPassword) {
    OracleDialect dialect;
    const auto first = dialect.translate("SET ROLE APP_ROLE IDENTIFIED BY SENHA123");
    EXPECT_NE(dialect.translate("SET ROLE APP_ROLE IDENTIFIED BY SENHA123"), first);
}

}  // namespace
}  // namespace db::testing
