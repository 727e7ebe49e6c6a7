#include "platform/db/oracle/sqlite_values.h"

#include <sqlite3.h>

#include "platform/db/oracle/oracle_numbers.h"

namespace db::oracle {

std::string_view textOf(sqlite3_value* v) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return text ? std::string_view(text, sqlite3_value_bytes(v)) : std::string_view();
}

bool isNull(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL;
}

std::optional<core::DateTime> dateOf(sqlite3_value* v) {
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return std::nullopt;
    const std::string_view text = textOf(v);
    if (text.size() != 19 && text.size() != 10)
        return std::nullopt;
    return core::DateTime::parseSortable(text);
}

std::optional<core::Decimal> oracleNumber(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            return core::Decimal(static_cast<std::int64_t>(sqlite3_value_int64(v)));
        case SQLITE_FLOAT:
            return core::Decimal::fromDouble(sqlite3_value_double(v));
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            return core::Decimal::parse(textOf(v));
        default:
            return std::nullopt;
    }
}

core::Decimal numberArgument(sqlite3_value* v) {
    const std::optional<core::Decimal> number = oracleNumber(v);
    if (!number)
        throw invalidNumber;
    return *number;
}

bool holdsNumber(sqlite3_value* v) {
    const int type = sqlite3_value_type(v);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT || type == SQLITE_BLOB;
}

std::string oracleText(sqlite3_value* v, NumericCharacters marks) {
    if (sqlite3_value_type(v) == SQLITE_INTEGER)
        return std::to_string(sqlite3_value_int64(v));
    if (holdsNumber(v)) {
        if (const std::optional<core::Decimal> number = oracleNumber(v))
            return numberText(*number, marks);
    }
    return std::string(textOf(v));
}

void resultText(sqlite3_context* ctx, const std::string& text) {
    if (text.empty()) {
        sqlite3_result_null(ctx);
    } else {
        sqlite3_result_text(ctx, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
}

void resultNumber(sqlite3_context* ctx, const core::Decimal& value) {
    if (const std::optional<std::int64_t> whole = value.toInt64()) {
        sqlite3_result_int64(ctx, *whole);
    } else if (value.fitsDouble()) {
        sqlite3_result_double(ctx, value.toDouble());
    } else {
        const std::string digits = value.toString();
        sqlite3_result_blob(ctx, digits.data(), static_cast<int>(digits.size()), SQLITE_TRANSIENT);
    }
}

}  // namespace db::oracle
