#pragma once

namespace db::postgres {
class PgConnection;
}

namespace db::oracle {

// Oracle's built-in functions on numbers, text and months that the server spells otherwise,
// in the schema "ORACLE" (created by installPostgresSupport, which calls this): FLOOR, CEIL,
// SIGN, POWER, LPAD, RPAD, INITCAP, TRANSLATE, INSTR with a start and an occurrence,
// ADD_MONTHS, LAST_DAY, MONTHS_BETWEEN, and TRUNC and ROUND of a date to a format's unit.
// Each gives what the embedded engine's function of the same name gives (oracle_calendar.h,
// oracle_text_functions.h, oracle_number_functions.h).
void installPostgresBuiltins(postgres::PgConnection& connection);

}  // namespace db::oracle
