#pragma once

struct sqlite3;

namespace db::oracle {

// Registers Oracle's text functions that count characters, not bytes: oracle_lpad and
// oracle_rpad (2 or 3 arguments), oracle_initcap, oracle_translate and oracle_instr (2 to 4
// arguments, a negative start searching backwards from the end).
void registerTextFunctions(sqlite3* connection);

}  // namespace db::oracle
