// Oracle NUMBER arithmetic: each case is a statement with the rows Oracle gives for it (numbers
// as the nearest double, written shortest, as the client reads them), where binary floating
// point would give something else. The cases run as the OracleRule test (oracle_rules_test.cpp).
#include <gtest/gtest.h>

#include "tests/platform/db/oracle_rule.h"

namespace db::testing {
namespace {

// Three lines that add up to a minimum of 500 exactly.
#define THREE_LINES                                                                         \
    "(select 166.01 v from dual union all select 166.04 from dual union all select 167.95 " \
    "from dual)"

// Rounding ties go away from zero at every digit position, including tens and hundreds, working on
// the decimal value of the literals. For example, 12.75 * 39.9 is exactly 508.725, which rounds to
// 508.73. 1.005 and 985.015 lie just below their ties as doubles. TRUNC only drops digits, so
// 508.725 becomes 508.72, and TO_CHAR with a model rounds the same way as ROUND.
INSTANTIATE_TEST_SUITE_P(
    TiesAtEveryPosition, OracleRule,
    ::testing::Values(
        RuleCase{"product on a tie", "select round(12.75 * 39.9, 2) from dual", "508.73"},
        RuleCase{"negative product on a tie", "select round(-12.75 * 39.9, 2) from dual",
                 "-508.73"},
        RuleCase{"units", "select round(2.5), round(-2.5), round(0.5), round(-0.5) from dual",
                 "3|-3|1|-1"},
        RuleCase{"tenths", "select round(0.25, 1), round(-0.25, 1) from dual", "0.3|-0.3"},
        RuleCase{"cents whose double lies below",
                 "select round(1.005, 2), round(985.015, 2) "
                 "from dual",
                 "1.01|985.02"},
        RuleCase{"thousandths", "select round(1.0005, 3), round(-1.0005, 3) from dual",
                 "1.001|-1.001"},
        RuleCase{"tens and hundreds",
                 "select round(25, -1), round(-150, -2), round(1250, -2) "
                 "from dual",
                 "30|-200|1300"},
        RuleCase{"discount total on a tie", "select round(9856.3 * (5 / 100), 2) from dual",
                 "492.82"},
        RuleCase{"trunc keeps the digits", "select trunc(508.725, 2), trunc(-2.679, 2) from dual",
                 "508.72|-2.67"},
        RuleCase{"to_char rounds the decimal",
                 "select to_char(12.75 * 39.9, 'FM9999.00') from dual", "508.73"}));

INSTANTIATE_TEST_SUITE_P(
    ExactSumsAndComparisons, OracleRule,
    ::testing::Values(
        RuleCase{"tenths add up", "select 0.1 + 0.2, 1 - 0.9 from dual", "0.3|0.1"},
        RuleCase{"equal after adding", "select count(*) from dual where 0.1 + 0.2 = 0.3", "1"},
        RuleCase{"sum meets the threshold",
                 "select sum(v), case when sum(v) >= 500 then 'C' else 'E' end from " THREE_LINES,
                 "500|C"},
        RuleCase{"summed column meets the threshold",
                 "select count(*) from (select sum(v) total from " THREE_LINES
                 ") x where x.total >= 500",
                 "1"},
        RuleCase{"average",
                 "select avg(v) from (select 0.1 v from dual union all select 0.2 "
                 "from dual)",
                 "0.15"},
        RuleCase{"sum skips nulls", "select sum(n), avg(n), sum(distinct n) from s.t", "15|7.5|15"},
        RuleCase{"sum of nothing", "select sum(n) from s.t where id = 2", "<null>"},
        RuleCase{"between computed bounds",
                 "select count(*) from dual where 0.1 * 3 between 0.3 and 0.3", "1"},
        RuleCase{"not between", "select count(*) from dual where 0.1 * 3 not between 0 and 0.2",
                 "1"},
        RuleCase{"mod exactly", "select mod(1, 0.1), mod(-7, 3), mod(7.5, 2), mod(7, 0) from dual",
                 "0|-1|1.5|7"},
        RuleCase{"text read as a number", "select '2.5' * 2, 10 - '0.1' from dual", "5|9.9"}));

// Up to 38 significant digits survive, so 10^20 + 1 - 10^20 keeps the 1 and the 38-digit
// subtraction leaves 0.8. Returned numbers are written as the nearest double in shortest form,
// hence 1e+14 for 99999999999999.99 + 0.01 and 0.3333333333333333 for 1/3. TO_CHAR shows the
// decimal itself: 2/3 rounded to 30 places, with no leading zero. 1/3 * 3 stays below 1, because
// the decimal of 1/3 is cut off.
INSTANTIATE_TEST_SUITE_P(
    MagnitudesAndExpansions, OracleRule,
    ::testing::Values(
        RuleCase{"large money",
                 "select 12345678901234.56 * 100, 99999999999999.99 + 0.01 from dual",
                 "1234567890123456|1e+14"},
        RuleCase{"small", "select 0.000001 * 0.000001, 0.0000001 / 4 from dual", "1e-12|2.5e-08"},
        RuleCase{"large and small together",
                 "select 100000000000000000000 + 1 - 100000000000000000000 from dual", "1"},
        RuleCase{"the 38th digit",
                 "select 1234567890123456789012345678901234567.8 - "
                 "1234567890123456789012345678901234567 from dual",
                 "0.8"},
        RuleCase{"a third", "select 1/3, round(1/3, 20), round(2/3, 30) from dual",
                 "0.3333333333333333|0.3333333333333333|0.6666666666666666"},
        RuleCase{"a third written out", "select to_char(round(2/3, 30)) from dual",
                 ".666666666666666666666666666667"},
        RuleCase{"a third times three stays below one",
                 "select case when 1/3 * 3 < 1 then 'below' else 'one' end from dual", "below"},
        RuleCase{"a seventh", "select to_char(1/7, 'FM0.0000000000') from dual", "0.1428571429"},
        RuleCase{"halves", "select 7/2, 10/4, 1/1024 from dual", "3.5|2.5|0.0009765625"},
        RuleCase{"concatenated as Oracle writes it", "select 'v=' || 0.1 * 3 from dual", "v=.3"},
        RuleCase{"negated", "select -(0.1 + 0.2), -n from s.t where id = 1", "-0.3|-10"}));

// Subtracting one date from another gives days with a fraction, and adding a fraction moves the
// time of day. Any null operand makes the arithmetic null, which NVL then replaces. DECODE and
// CASE pass their exact decimal result on, so the outer ROUND sees 508.725, and 1/3 * 3 (0.999…)
// rounds to 1.
INSTANTIATE_TEST_SUITE_P(
    DatesAndNulls, OracleRule,
    ::testing::Values(
        RuleCase{"days between dates",
                 "select to_date('02/12/2026 12:00', 'DD/MM/YYYY HH24:MI') - "
                 "to_date('01/12/2026', 'DD/MM/YYYY') from dual",
                 "1.5"},
        RuleCase{"a date column plus days", "select d + 1, d - 0.5 from s.t where id = 1",
                 "2026-11-02 00:00:00|2026-10-31 12:00:00"},
        RuleCase{"null operand",
                 "select 1 + null, null * 2, nvl(n * 2, -1) from s.t "
                 "where id = 2",
                 "<null>|<null>|-1"},
        RuleCase{"decode hands on the exact number",
                 "select round(decode(1, 1, 12.75, 0) * 39.9, 2) from dual", "508.73"},
        RuleCase{"case hands on the exact number",
                 "select round(case when 1 = 1 then 1/3 end * 3, 2) from dual", "1"}));

}  // namespace
}  // namespace db::testing
