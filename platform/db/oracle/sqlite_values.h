#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/date_time.h"
#include "platform/core/decimal.h"
#include "platform/db/oracle/oracle_numbers.h"

namespace db::oracle {

// How Oracle's values travel through the engine: numbers as INTEGER or REAL, a REAL standing
// for the shortest decimal that reads back as it; dates as text in the sortable form; a
// number that neither holds (more than 17 significant digits) as a BLOB of its digits, which
// only the dialect's number functions pass between each other.

std::string_view textOf(sqlite3_value* v);
bool isNull(sqlite3_value* v);
// A date: text in the sortable form.
std::optional<core::DateTime> dateOf(sqlite3_value* v);
// Oracle's implicit conversion to a number: numbers as they are, text that reads as one;
// nullopt for anything else. Raises core::NumericOverflow for text beyond NUMBER's range.
std::optional<core::Decimal> oracleNumber(sqlite3_value* v);
// Whether the value is a number rather than text that may read as one.
bool holdsNumber(sqlite3_value* v);
// Oracle's implicit conversion to text: numbers as Oracle writes them (".5", or ",5" with a
// comma for the decimal mark).
std::string oracleText(sqlite3_value* v, NumericCharacters marks = {});

// Oracle's empty text is NULL.
void resultText(sqlite3_context* ctx, const std::string& text);
void resultNumber(sqlite3_context* ctx, const core::Decimal& value);

// An error a SQL function raises with Oracle's text.
struct SqlError {
    const char* message;
};

inline constexpr SqlError invalidNumber{"ORA-01722: invalid number"};

// SQL functions run inside SQLite's C code: every error becomes the function's result.
template <typename Body>
void guarded(sqlite3_context* ctx, Body&& body) {
    try {
        body();
    } catch (const SqlError& e) {
        sqlite3_result_error(ctx, e.message, -1);
    } catch (const core::DivisionByZero&) {
        sqlite3_result_error(ctx, "ORA-01476: divisor is equal to zero", -1);
    } catch (const core::NumericOverflow&) {
        sqlite3_result_error(ctx, "ORA-01426: numeric overflow", -1);
    }
}

// Oracle's implicit conversion to a number, raising invalidNumber when there is none.
core::Decimal numberArgument(sqlite3_value* v);

}  // namespace db::oracle
