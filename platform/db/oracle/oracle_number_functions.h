#pragma once

struct sqlite3;

namespace db::oracle {

// Registers the functions that give the translated SQL Oracle's NUMBER arithmetic: exact
// decimal + - * / (oracle_add, oracle_subtract, oracle_multiply, oracle_divide; + and - also
// move dates by days and count the days between dates), oracle_compare, ROUND, TRUNC, MOD,
// TO_NUMBER, the aggregates oracle_sum and oracle_avg, and oracle_number, which hands a result
// to the rest of the engine as the nearest REAL.
void registerNumberFunctions(sqlite3* connection);

}  // namespace db::oracle
