#include "platform/db/oracle/oracle_functions.h"

#include <sqlite3.h>

#include <cmath>
#include <optional>
#include <string>

#include "platform/core/date_time.h"
#include "platform/db/database_error.h"
#include "platform/db/oracle/connection_state.h"
#include "platform/db/oracle/letter_case.h"
#include "platform/db/oracle/oracle_dates.h"
#include "platform/db/oracle/oracle_numbers.h"

namespace db::oracle {
namespace {

std::string_view textOf(sqlite3_value* v) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return text ? std::string_view(text, sqlite3_value_bytes(v)) : std::string_view();
}

bool isNull(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL;
}

bool isNumber(sqlite3_value* v) {
    const int type = sqlite3_value_type(v);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

// Dates travel as text in the sortable form.
std::optional<core::DateTime> dateOf(sqlite3_value* v) {
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return std::nullopt;
    const std::string_view text = textOf(v);
    if (text.size() != 19 && text.size() != 10)
        return std::nullopt;
    return core::DateTime::parseSortable(text);
}

// Oracle's implicit conversion of a value to text.
std::string oracleText(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_INTEGER)
        return std::to_string(sqlite3_value_int64(v));
    if (sqlite3_value_type(v) == SQLITE_FLOAT)
        return numberText(sqlite3_value_double(v));
    return std::string(textOf(v));
}

// Oracle's implicit conversion of a value to a number; nullopt when the text is no number.
std::optional<double> oracleNumber(sqlite3_value* v) {
    if (isNumber(v))
        return sqlite3_value_double(v);
    return parseNumber(textOf(v));
}

void resultText(sqlite3_context* ctx, const std::string& text) {
    if (text.empty()) {
        sqlite3_result_null(ctx);  // Oracle's empty text is NULL
    } else {
        sqlite3_result_text(ctx, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
}

void resultNumber(sqlite3_context* ctx, double value) {
    if (std::fabs(value) < 9e15 && value == std::trunc(value)) {
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(value));
    } else {
        sqlite3_result_double(ctx, value);
    }
}

void invalidNumber(sqlite3_context* ctx) {
    sqlite3_result_error(ctx, "ORA-01722: invalid number", -1);
}

ConnectionState& stateOf(sqlite3_context* ctx) {
    return *static_cast<ConnectionState*>(sqlite3_user_data(ctx));
}

void sysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    const core::DateTime now(core::DateTime::now().days() + stateOf(ctx).clockOffsetDays);
    resultText(ctx, core::DateTime(std::floor(now.days() * 86400.0) / 86400.0).toSortable());
}

void user(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, stateOf(ctx).user);
}

void concat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::string text;
    for (int i = 0; i < argc; ++i) {
        if (!isNull(argv[i]))
            text += oracleText(argv[i]);
    }
    resultText(ctx, text);
}

void toChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const std::optional<core::DateTime> date = dateOf(argv[0]);
    if (date) {
        const std::string_view model = argc > 1 ? textOf(argv[1]) : defaultDateModel;
        const std::optional<std::string> text = formatDate(*date, model);
        if (!text)
            return sqlite3_result_error(ctx, "ORA-01821: date format not recognized", -1);
        return resultText(ctx, *text);
    }
    if (argc == 1)
        return resultText(ctx, oracleText(argv[0]));
    const std::optional<double> number = oracleNumber(argv[0]);
    if (!number)
        return invalidNumber(ctx);
    const std::optional<std::string> text = formatNumber(*number, textOf(argv[1]));
    if (!text)
        return sqlite3_result_error(ctx, "ORA-01481: invalid number format model", -1);
    resultText(ctx, *text);
}

void toDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (dateOf(argv[0]) && argc == 1)
        return resultText(ctx, dateOf(argv[0])->toSortable());
    const std::string text = oracleText(argv[0]);
    const std::optional<core::DateTime> date =
        parseDate(text, argc > 1 ? textOf(argv[1]) : defaultDateModel);
    if (!date)
        return sqlite3_result_error(ctx, "ORA-01861: literal does not match format string", -1);
    resultText(ctx, date->toSortable());
}

void toNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const std::optional<double> number = oracleNumber(argv[0]);
    if (!number)
        return invalidNumber(ctx);
    resultNumber(ctx, *number);
}

// Position of the n-th UTF-8 character (0-based) in text, or text.size().
size_t characterOffset(std::string_view text, long long n) {
    size_t i = 0;
    while (i < text.size() && n > 0) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
        --n;
    }
    return i;
}

long long characterCount(std::string_view text) {
    long long n = 0;
    for (char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

void substr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]) || (argc > 2 && isNull(argv[2]))) {
        return sqlite3_result_null(ctx);
    }
    const std::string text = oracleText(argv[0]);
    const std::optional<double> position = oracleNumber(argv[1]);
    const std::optional<double> length =
        argc > 2 ? oracleNumber(argv[2]) : std::optional<double>(1e18);
    if (!position || !length)
        return invalidNumber(ctx);
    const long long count = characterCount(text);
    long long start = static_cast<long long>(std::trunc(*position));
    const long long take = static_cast<long long>(std::trunc(*length));
    if (start == 0)
        start = 1;
    if (start < 0)
        start = count + start + 1;
    if (start < 1 || start > count || take < 1)
        return sqlite3_result_null(ctx);
    const size_t from = characterOffset(text, start - 1);
    const size_t to = from + characterOffset(std::string_view(text).substr(from), take);
    resultText(ctx, text.substr(from, to - from));
}

int decimalsArgument(int argc, sqlite3_value** argv) {
    return argc > 1 ? static_cast<int>(std::trunc(sqlite3_value_double(argv[1]))) : 0;
}

void round(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1])))
        return sqlite3_result_null(ctx);
    if (dateOf(argv[0])) {
        const double days = dateOf(argv[0])->days();
        return resultText(ctx, core::DateTime(std::floor(days + 0.5)).toSortable());
    }
    const std::optional<double> number = oracleNumber(argv[0]);
    if (!number)
        return invalidNumber(ctx);
    resultNumber(ctx, roundDecimal(*number, decimalsArgument(argc, argv)));
}

void trunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1])))
        return sqlite3_result_null(ctx);
    if (dateOf(argv[0]))
        return resultText(ctx, dateOf(argv[0])->datePart().toSortable());
    const std::optional<double> number = oracleNumber(argv[0]);
    if (!number)
        return invalidNumber(ctx);
    resultNumber(ctx, truncateDecimal(*number, decimalsArgument(argc, argv)));
}

void upperText(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, toUpperText(oracleText(argv[0])));
}

void lowerText(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, toLowerText(oracleText(argv[0])));
}

void mod(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    const std::optional<double> a = oracleNumber(argv[0]);
    const std::optional<double> b = oracleNumber(argv[1]);
    if (!a || !b)
        return invalidNumber(ctx);
    resultNumber(ctx, *b == 0 ? *a : std::fmod(*a, *b));
}

// date + days, date - days, date - date (in days), and plain numbers as they are.
void dateArithmetic(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[2]))
        return sqlite3_result_null(ctx);
    const bool minus = textOf(argv[1]) == "-";
    const std::optional<core::DateTime> left = dateOf(argv[0]);
    const std::optional<core::DateTime> right = dateOf(argv[2]);
    if (left && right && minus)
        return resultNumber(ctx, left->days() - right->days());
    if (left && right) {
        return sqlite3_result_error(ctx, "ORA-00975: date + date not allowed", -1);
    }
    const std::optional<double> a =
        left ? std::optional<double>(left->days()) : oracleNumber(argv[0]);
    const std::optional<double> b =
        right ? std::optional<double>(right->days()) : oracleNumber(argv[2]);
    if (!a || !b)
        return invalidNumber(ctx);
    const double days = minus ? *a - *b : *a + *b;
    if (!left && !right)
        return resultNumber(ctx, days);
    if (right && minus)
        return sqlite3_result_error(ctx, "ORA-00932: inconsistent datatypes", -1);
    resultText(ctx, core::DateTime(std::round(days * 86400.0) / 86400.0).toSortable());
}

struct FunctionEntry {
    const char* name;
    int arguments;  // -1: any number
    void (*function)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
};

constexpr FunctionEntry functions[] = {
    {"oracle_sysdate", 0, sysdate, false}, {"oracle_user", 0, user, false},
    {"oracle_concat", -1, concat, true},   {"oracle_to_char", 1, toChar, true},
    {"oracle_to_char", 2, toChar, true},   {"oracle_to_date", 1, toDate, true},
    {"oracle_to_date", 2, toDate, true},   {"oracle_to_number", 1, toNumber, true},
    {"oracle_substr", 2, substr, true},    {"oracle_substr", 3, substr, true},
    {"oracle_round", 1, round, true},      {"oracle_round", 2, round, true},
    {"oracle_trunc", 1, trunc, true},      {"oracle_trunc", 2, trunc, true},
    {"oracle_upper", 1, upperText, true},  {"oracle_lower", 1, lowerText, true},
    {"oracle_mod", 2, mod, true},          {"oracle_date_arithmetic", 3, dateArithmetic, true},
};

void deleteState(void* state) {
    delete static_cast<ConnectionState*>(state);
}

}  // namespace

void registerBuiltinFunctions(sqlite3* connection, ConnectionState* state) {
    bool first = true;
    for (const FunctionEntry& f : functions) {
        const int flags =
            SQLITE_UTF8 | SQLITE_INNOCUOUS | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        // The first registration owns the state; SQLite frees it when the connection closes.
        const int rc =
            sqlite3_create_function_v2(connection, f.name, f.arguments, flags, state, f.function,
                                       nullptr, nullptr, first ? deleteState : nullptr);
        if (rc != SQLITE_OK) {
            if (first)
                delete state;
            throw DatabaseError(std::string("Cannot register ") + f.name + ": " +
                                sqlite3_errmsg(connection));
        }
        first = false;
    }
}

}  // namespace db::oracle
