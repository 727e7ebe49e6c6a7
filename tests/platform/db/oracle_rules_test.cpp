// Oracle's constructs with the rows Oracle gives for them, run on whichever engine the test
// program's rule database is (oracle_rule.h).
#include <gtest/gtest.h>

#include "tests/platform/db/oracle_rule.h"

namespace db::testing {
namespace {

// Expected rows use | between columns, ; between rows and <null> for a null. database() is the
// test program's rule database, so the same cases run on a folder or on the server.
TEST_P(OracleRule, RunsWithOraclesMeaning) {
    EXPECT_EQ(database().rows(GetParam().sql), GetParam().rows);
}

// Covers the s schema, the one-row DUAL, USER as the login name in upper case, and SYSDATE.
// Rewriting must skip quotes and comments, so (+), ||, decode( and nvl( inside a literal or
// comment stay untouched, and the trailing -- comment is dropped.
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

// DECODE treats two nulls as equal, unlike =, and gives null when nothing matches and there is no
// default. Its search converts the text '0' to compare with the number 0. In s.t, n is 10, null
// and 5 by id, which gives the NVL and NVL2 results. Empty text is null, so NVL replaces it.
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

// Number models keep a leading slot for the sign, so unpadded results start with a blank. A value
// too wide prints # in every slot, three for '09'. FM drops that padding and the trailing zeros of
// 9 digits. G and D give comma and point here. Rounding is decimal, so 2.675 becomes 2.68. Before
// the point, 9 prints no digit for a zero integer part when decimals follow.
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

// SUBSTR counts characters, not bytes. It treats a start of 0 as 1, counts a negative start from
// the end, and gives null past the end. ROUND ties go away from zero, and TRUNC on a date drops
// the time. Division is exact. UPPER and LOWER fold accented letters but leave the ASCII
// neighbours of the letter ranges (@ [ ` {) alone. Adding a fraction to a date adds part of a day.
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
        RuleCase{"case of the letters' neighbours",
                 "select upper('az@[`{AZ 09'), lower('AZ@[`{az 09') from dual",
                 "AZ@[`{AZ 09|az@[`{az 09"},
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

// || treats a null as empty text, yet joining only nulls gives null. Numbers are written without a
// leading zero. || shares the precedence of + and -, so 1 + 2 || 3 is (1 + 2) || 3, giving 33.
INSTANTIATE_TEST_SUITE_P(
    Concatenation, OracleRule,
    ::testing::Values(
        RuleCase{"null is empty", "select 'a' || null || 'b' from dual", "ab"},
        RuleCase{"all null is null", "select nvl(null || null, 'null') from dual", "null"},
        RuleCase{"numbers as Oracle writes them", "select 1 || 'x' || 0.5 from dual", "1x.5"},
        RuleCase{"same precedence as +", "select 1 + 2 || 3 from dual", "33"},
        RuleCase{"columns", "select '(' || id || ') ' || name from s.t where id = 1", "(1) Ana"}));

// LIKE is case-sensitive, and _ matches one accented character. Text compared with a number
// becomes a number, so '10' > 9 holds. Ascending order puts nulls last and descending puts them
// first. MINUS removes ids 2 and 3, which s.a also holds. ROWNUM with <=, < or both limits the
// rows, and ROWNUM in the select list numbers them 1 to 3.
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

// A LIKE over folded text with a fixed start is also bounded to a range; the rows stay LIKE's.
INSTANTIATE_TEST_SUITE_P(
    LikeOverFoldedText, OracleRule,
    ::testing::Values(
        RuleCase{"fixed start", "select id from s.t where upper(name) like 'AN%' order by id",
                 "1;3"},
        RuleCase{"accented start", "select id from s.t where upper(name) like 'JOÃ%'", "2"},
        RuleCase{"one character wildcard", "select id from s.t where lower(name) like 'an_'",
                 "1;3"},
        RuleCase{"no wildcard", "select id from s.t where upper(name) like 'ANA' order by id",
                 "1;3"},
        RuleCase{"no fixed start", "select id from s.t where upper(name) like '%O' order by id",
                 "2"},
        RuleCase{"start past every name", "select count(*) from s.t where upper(name) like 'ZZ%'",
                 "0"},
        RuleCase{"a number folded", "select id from s.t where upper(n) like '1%'", "1"},
        RuleCase{"a number unfolded", "select id from s.t where n like '1%'", "1"},
        RuleCase{"not like", "select id from s.t where upper(name) not like 'AN%'", "2"},
        RuleCase{"escaped wildcard",
                 "select count(*) from (select 'a%b' v from dual) where upper(v) like 'A!%%' "
                 "escape '!'",
                 "1"},
        RuleCase{"folded text that is no column",
                 "select id from s.t where upper(name || 'x') like 'JO%'", "2"},
        RuleCase{"empty pattern is null", "select count(*) from s.t where upper(name) like ''",
                 "0"},
        RuleCase{"in a subquery's column",
                 "select * from (select distinct id, name \"Nome\" from s.t) "
                 "where upper(\"Nome\") like 'JO%'",
                 "2|João"}));

// (+) marks the optional side, so rows of a without a match in b get null columns, and in a chain
// a row missing b also misses c. A blank before (+) is accepted. A constant compared with an
// optional column limits which b rows join, not which a rows appear. A plain equality stays an
// inner join. The view, defined with (+), gives the same rows as the first case.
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

}  // namespace
}  // namespace db::testing
