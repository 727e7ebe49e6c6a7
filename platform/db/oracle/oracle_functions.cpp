/*
 * Implements the oracle_* SQL functions and registers them on a connection. The functions in the
 * main table read the connection's ConnectionState through their user data: the clock offset, the
 * user name and the numeric characters. setNumericCharacters updates the numeric characters when
 * the PACKAGE_STATE triggers of prepareConnection fire. Text positions and counts are in UTF-8
 * characters, not bytes. The first registration in registerBuiltinFunctions hands the state to
 * SQLite. registerIndexedFunctions registers functions without any state.
 */
#include "platform/db/oracle/oracle_functions.h"

#include <sqlite3.h>

#include <cmath>
#include <optional>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/date_time.h"
#include "platform/core/errors.h"
#include "platform/db/database_error.h"
#include "platform/db/oracle/connection_state.h"
#include "platform/db/oracle/letter_case.h"
#include "platform/db/oracle/like_bounds.h"
#include "platform/db/oracle/oracle_dates.h"
#include "platform/db/oracle/oracle_number_functions.h"
#include "platform/db/oracle/oracle_numbers.h"
#include "platform/db/oracle/sqlite_values.h"

namespace db::oracle {
namespace {

// Only valid for functions registered with a ConnectionState as user data; the indexed functions
// have none.
ConnectionState& stateOf(sqlite3_context* ctx) {
    return *static_cast<ConnectionState*>(sqlite3_user_data(ctx));
}

void sysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    try {
        // Whole seconds, counted from the moment rounded to the millisecond: a floor of the
        // days' fraction would fall a second short of a moment that is a sum of seconds.
        const core::DateTime now(core::Clock::now().days() + stateOf(ctx).clockOffsetDays);
        resultText(ctx, now.toSortable());
    } catch (const core::Error& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void user(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, stateOf(ctx).user);
}

void concat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const NumericCharacters marks = stateOf(ctx).numericCharacters;
    std::string text;
    for (int i = 0; i < argc; ++i) {
        // NULL arguments are skipped, so concatenating NULL and 'A' gives 'A'. Numbers are written
        // with the session's decimal marks.
        if (!isNull(argv[i]))
            text += oracleText(argv[i], marks);
    }
    resultText(ctx, text);
}

// The session's NLS_NUMERIC_CHARACTERS as its package state holds them; NULL is the default.
void setNumericCharacters(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // An unreadable value raises ORA-12705 and leaves the state as it was.
    if (isNull(argv[0])) {
        stateOf(ctx).numericCharacters = {};
        return sqlite3_result_null(ctx);
    }
    const std::optional<NumericCharacters> marks = numericCharactersOf(textOf(argv[0]));
    if (!marks) {
        return sqlite3_result_error(
            ctx, "ORA-12705: Cannot access NLS data files or invalid environment specified", -1);
    }
    stateOf(ctx).numericCharacters = *marks;
    sqlite3_result_null(ctx);
}

void toChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    // A value that reads as a date takes the date path. Without a model it uses defaultDateModel,
    // and everything else goes to the number path.
    const std::optional<core::DateTime> date = dateOf(argv[0]);
    if (date) {
        const std::string_view model = argc > 1 ? textOf(argv[1]) : defaultDateModel;
        const std::optional<std::string> text = formatDate(*date, model);
        if (!text)
            return sqlite3_result_error(ctx, "ORA-01821: date format not recognized", -1);
        return resultText(ctx, *text);
    }
    guarded(ctx, [&] {
        const NumericCharacters marks = stateOf(ctx).numericCharacters;
        // With no model, a number is written the same way concat writes it.
        if (argc == 1)
            return resultText(ctx, oracleText(argv[0], marks));
        const std::optional<std::string> text =
            formatNumber(numberArgument(argv[0]), textOf(argv[1]), marks);
        if (!text)
            throw SqlError{"ORA-01481: invalid number format model"};
        resultText(ctx, *text);
    });
}

void toDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    // A date with no model is returned in sortable form. With a model, the date is turned into
    // text and parsed again against that model.
    if (dateOf(argv[0]) && argc == 1)
        return resultText(ctx, dateOf(argv[0])->toSortable());
    const std::string text = oracleText(argv[0]);
    const ParsedDate parsed = parseDate(text, argc > 1 ? textOf(argv[1]) : defaultDateModel);
    if (!parsed.date)
        return sqlite3_result_error(ctx, parsed.error, -1);
    resultText(ctx, parsed.date->toSortable());
}

// Position of the n-th UTF-8 character (0-based) in text, or text.size().
size_t characterOffset(std::string_view text, long long n) {
    // Each step passes a lead byte and its continuation bytes (10xxxxxx). In "Ação", n = 2 gives
    // byte 3, where ã starts, because ç takes bytes 1 and 2.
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

// A character position or count: Oracle drops the decimals.
long long characterArgument(sqlite3_value* v) {
    // Clamping keeps the cast within long long, and trunc drops decimals toward zero: 2.9 gives 2
    // and -2.9 gives -2.
    const double count = std::fmax(-1e18, std::fmin(1e18, numberArgument(v).toDouble()));
    return static_cast<long long>(std::trunc(count));
}

void substring(sqlite3_context* ctx, const std::string& text, long long start, long long take) {
    const long long count = characterCount(text);
    // A start of 0 acts as 1, and a negative start counts from the end, so -2 in "ABCDE" gives 4.
    // SUBSTR('ABCDE', -2, 5) then gives "DE", because characterOffset stops at the text's end.
    if (start == 0)
        start = 1;
    if (start < 0)
        start = count + start + 1;
    // A start past the end or a length below 1 gives NULL, not empty text.
    if (start < 1 || start > count || take < 1)
        return sqlite3_result_null(ctx);
    const size_t from = characterOffset(text, start - 1);
    const size_t to = from + characterOffset(std::string_view(text).substr(from), take);
    resultText(ctx, text.substr(from, to - from));
}

void substr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]) || (argc > 2 && isNull(argv[2]))) {
        return sqlite3_result_null(ctx);
    }
    guarded(ctx, [&] {
        // Without a length, the count 1e18 runs past any text, so the rest of the text is taken.
        substring(ctx, oracleText(argv[0]), characterArgument(argv[1]),
                  argc > 2 ? characterArgument(argv[2]) : 1'000'000'000'000'000'000LL);
    });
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

// The bounds are SQLite's own texts, not Oracle values: an empty start is a real bound, not
// the NULL that Oracle makes of an empty text.
void resultBound(sqlite3_context* ctx, const std::string& bound) {
    sqlite3_result_text(ctx, bound.data(), static_cast<int>(bound.size()), SQLITE_TRANSIENT);
}

void likeFloor(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    resultBound(ctx, std::string(fixedStart(oracleText(argv[0]))));
}

// With no text above every match, a blob stands in: SQLite orders every blob after every text.
void likeCeiling(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (const auto after = textAfterEveryExtension(fixedStart(oracleText(argv[0]))))
        return resultBound(ctx, *after);
    sqlite3_result_zeroblob(ctx, 0);
}

struct FunctionEntry {
    const char* name;
    int arguments;  // -1: any number
    void (*function)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
};

// A name listed with two argument counts is one SQL function with two arities. Entries with side
// effects or results that vary between calls are not marked deterministic.
constexpr FunctionEntry functions[] = {
    {"oracle_sysdate", 0, sysdate, false},
    {"oracle_user", 0, user, false},
    {"oracle_concat", -1, concat, true},
    {"oracle_set_numeric_characters", 1, setNumericCharacters, false},
    {"oracle_to_char", 1, toChar, true},
    {"oracle_to_char", 2, toChar, true},
    {"oracle_to_date", 1, toDate, true},
    {"oracle_to_date", 2, toDate, true},
    {"oracle_substr", 2, substr, true},
    {"oracle_substr", 3, substr, true},
    {"oracle_like_floor", 1, likeFloor, true},
    {"oracle_like_ceiling", 1, likeCeiling, true},
};

void deleteState(void* state) {
    delete static_cast<ConnectionState*>(state);
}

void registerFunction(sqlite3* connection, const FunctionEntry& f, void* state,
                      void (*destroy)(void*)) {
    const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
    if (sqlite3_create_function_v2(connection, f.name, f.arguments, flags, state, f.function,
                                   nullptr, nullptr, destroy) != SQLITE_OK) {
        throw DatabaseError(std::string("Cannot register ") + f.name + ": " +
                            sqlite3_errmsg(connection));
    }
}

}  // namespace

void registerBuiltinFunctions(sqlite3* connection, ConnectionState* state) {
    bool first = true;
    for (const FunctionEntry& f : functions) {
        // The first registration owns the state; SQLite frees it when the connection closes.
        try {
            registerFunction(connection, f, state, first ? deleteState : nullptr);
        } catch (...) {
            // Only a failure on the first entry leaves the state unowned. After that, the first
            // registration holds it.
            if (first)
                delete state;
            throw;
        }
        first = false;
    }
    registerNumberFunctions(connection, state);
}

void registerIndexedFunctions(sqlite3* connection) {
    constexpr FunctionEntry indexed[] = {{"oracle_upper", 1, upperText, true},
                                         {"oracle_lower", 1, lowerText, true}};
    // No state and no destructor, since upperText and lowerText read nothing from the connection.
    for (const FunctionEntry& f : indexed)
        registerFunction(connection, f, nullptr, nullptr);
}

}  // namespace db::oracle
