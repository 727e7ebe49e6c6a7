#pragma once

struct sqlite3;

namespace db::oracle {

struct ConnectionState;

// Registers the functions that give the translated SQL Oracle's NUMBER arithmetic:
//   oracle_calculate(steps, operands...) and oracle_calculate_exact(...): one tree of exact
//     decimal arithmetic, its steps in postfix order: "$n" the n-th operand, "#literal" a
//     constant, + - * / (+ and - also move dates by days and count the days between dates),
//     neg, round1, round2, trunc1, trunc2 (ROUND and TRUNC with one or two arguments, of
//     numbers, or of dates with a format), mod, floor, ceil, sign, power, number (TO_NUMBER),
//     add_months, last_day and months_between. The first gives the nearest REAL of a
//     decimal that a REAL cannot hold; the exact one hands it on as a BLOB of its digits;
//   oracle_compare(a, b): -1, 0 or 1, exactly;
//   oracle_number(x): a decimal handed on exactly, as the nearest REAL;
//   the aggregates oracle_sum and oracle_avg, exact.
// Text read as a number takes the decimal mark of the connection's `state`.
void registerNumberFunctions(sqlite3* connection, const ConnectionState* state);

}  // namespace db::oracle
