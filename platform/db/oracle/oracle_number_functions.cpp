#include "platform/db/oracle/oracle_number_functions.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/db/database_error.h"
#include "platform/db/oracle/sqlite_values.h"

namespace db::oracle {
namespace {

using core::Decimal;

// A number of places or the like: Oracle drops the decimals.
int wholeArgument(sqlite3_value* v) {
    const double places = std::trunc(numberArgument(v).toDouble());
    return static_cast<int>(std::fmax(-1e6, std::fmin(1e6, places)));
}

void resultDate(sqlite3_context* ctx, double days) {
    resultText(ctx, core::DateTime(std::round(days * 86400.0) / 86400.0).toSortable());
}

// Seconds are what dates hold, so the days between two dates are an exact fraction.
Decimal daysBetween(core::DateTime later, core::DateTime earlier) {
    const auto seconds =
        static_cast<std::int64_t>(std::llround((later.days() - earlier.days()) * 86400.0));
    return Decimal(seconds) / Decimal(86400);
}

// + and -: numbers, or a date and days, or (for -) two dates.
void addOrSubtract(sqlite3_context* ctx, sqlite3_value** argv, bool subtract) {
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    const std::optional<core::DateTime> leftDate = dateOf(argv[0]);
    const std::optional<core::DateTime> rightDate = dateOf(argv[1]);
    if (!leftDate && !rightDate) {
        const Decimal a = numberArgument(argv[0]);
        const Decimal b = numberArgument(argv[1]);
        return resultNumber(ctx, subtract ? a - b : a + b);
    }
    if (leftDate && rightDate) {
        if (!subtract)
            throw SqlError{"ORA-00975: date + date not allowed"};
        return resultNumber(ctx, daysBetween(*leftDate, *rightDate));
    }
    if (rightDate && subtract)
        throw SqlError{"ORA-00932: inconsistent datatypes"};
    const double days = numberArgument(leftDate ? argv[1] : argv[0]).toDouble();
    const double base = (leftDate ? *leftDate : *rightDate).days();
    resultDate(ctx, subtract ? base - days : base + days);
}

void add(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] { addOrSubtract(ctx, argv, false); });
}

void subtract(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] { addOrSubtract(ctx, argv, true); });
}

void multiply(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        if (isNull(argv[0]) || isNull(argv[1]))
            return sqlite3_result_null(ctx);
        resultNumber(ctx, numberArgument(argv[0]) * numberArgument(argv[1]));
    });
}

void divide(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        if (isNull(argv[0]) || isNull(argv[1]))
            return sqlite3_result_null(ctx);
        resultNumber(ctx, numberArgument(argv[0]) / numberArgument(argv[1]));
    });
}

// -1, 0 or 1; NULL when either side is. A number against text compares the text as a
// number, as Oracle converts it; two texts (dates among them) compare as text.
void compare(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        if (isNull(argv[0]) || isNull(argv[1]))
            return sqlite3_result_null(ctx);
        int order = 0;
        if (holdsNumber(argv[0]) || holdsNumber(argv[1])) {
            const auto ordering = numberArgument(argv[0]) <=> numberArgument(argv[1]);
            order = ordering < 0 ? -1 : (ordering > 0 ? 1 : 0);
        } else {
            const int c = textOf(argv[0]).compare(textOf(argv[1]));
            order = c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        sqlite3_result_int(ctx, order);
    });
}

// A result leaving the number functions: a decimal that a REAL cannot hold becomes the
// nearest REAL, everything else stays as it is.
void number(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        if (sqlite3_value_type(argv[0]) != SQLITE_BLOB)
            return sqlite3_result_value(ctx, argv[0]);
        sqlite3_result_double(ctx, numberArgument(argv[0]).toDouble());
    });
}

int placesArgument(int argc, sqlite3_value** argv) {
    return argc > 1 ? wholeArgument(argv[1]) : 0;
}

void round(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        if (isNull(argv[0]) || (argc > 1 && isNull(argv[1])))
            return sqlite3_result_null(ctx);
        if (const std::optional<core::DateTime> date = dateOf(argv[0]))
            return resultText(ctx, core::DateTime(std::floor(date->days() + 0.5)).toSortable());
        resultNumber(ctx, numberArgument(argv[0]).rounded(placesArgument(argc, argv)));
    });
}

void trunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        if (isNull(argv[0]) || (argc > 1 && isNull(argv[1])))
            return sqlite3_result_null(ctx);
        if (const std::optional<core::DateTime> date = dateOf(argv[0]))
            return resultText(ctx, date->datePart().toSortable());
        resultNumber(ctx, numberArgument(argv[0]).truncated(placesArgument(argc, argv)));
    });
}

// MOD(m, 0) is m.
void mod(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        if (isNull(argv[0]) || isNull(argv[1]))
            return sqlite3_result_null(ctx);
        const Decimal m = numberArgument(argv[0]);
        const Decimal n = numberArgument(argv[1]);
        resultNumber(ctx, n.isZero() ? m : m.remainder(n));
    });
}

void toNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        if (isNull(argv[0]))
            return sqlite3_result_null(ctx);
        resultNumber(ctx, numberArgument(argv[0]));
    });
}

// SUM and AVG add the rows' numbers exactly. SQLite hands the aggregate zeroed memory, which
// is an empty total once aligned for the decimal's 128-bit magnitude.
struct Total {
    Decimal sum;
    std::int64_t count = 0;
};

// `bytes` 0 only finds the total of a group that has one.
Total* totalOf(sqlite3_context* ctx, int bytes) {
    void* raw = sqlite3_aggregate_context(ctx, bytes);
    const auto address = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (address + alignof(Total) - 1) & ~(alignof(Total) - 1);
    return raw ? reinterpret_cast<Total*>(aligned) : nullptr;
}

void totalStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        Total* total = totalOf(ctx, sizeof(Total) + alignof(Total));
        if (!total)
            return sqlite3_result_error_nomem(ctx);
        if (isNull(argv[0]))
            return;
        total->sum = total->sum + numberArgument(argv[0]);
        ++total->count;
    });
}

const Total* finalTotal(sqlite3_context* ctx) {
    const Total* total = totalOf(ctx, 0);
    return total && total->count > 0 ? total : nullptr;
}

void sumFinal(sqlite3_context* ctx) {
    guarded(ctx, [&] {
        const Total* total = finalTotal(ctx);
        if (!total)
            return sqlite3_result_null(ctx);
        resultNumber(ctx, total->sum);
    });
}

void averageFinal(sqlite3_context* ctx) {
    guarded(ctx, [&] {
        const Total* total = finalTotal(ctx);
        if (!total)
            return sqlite3_result_null(ctx);
        resultNumber(ctx, total->sum / Decimal(total->count));
    });
}

struct ScalarEntry {
    const char* name;
    int arguments;
    void (*function)(sqlite3_context*, int, sqlite3_value**);
};

constexpr ScalarEntry scalars[] = {
    {"oracle_add", 2, add},           {"oracle_subtract", 2, subtract},
    {"oracle_multiply", 2, multiply}, {"oracle_divide", 2, divide},
    {"oracle_compare", 2, compare},   {"oracle_number", 1, number},
    {"oracle_round", 1, round},       {"oracle_round", 2, round},
    {"oracle_trunc", 1, trunc},       {"oracle_trunc", 2, trunc},
    {"oracle_mod", 2, mod},           {"oracle_to_number", 1, toNumber},
};

void check(sqlite3* connection, int rc, const char* name) {
    if (rc != SQLITE_OK) {
        throw DatabaseError(std::string("Cannot register ") + name + ": " +
                            sqlite3_errmsg(connection));
    }
}

}  // namespace

void registerNumberFunctions(sqlite3* connection) {
    constexpr int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | SQLITE_DETERMINISTIC;
    for (const ScalarEntry& f : scalars) {
        check(connection,
              sqlite3_create_function_v2(connection, f.name, f.arguments, flags, nullptr,
                                         f.function, nullptr, nullptr, nullptr),
              f.name);
    }
    check(connection,
          sqlite3_create_function_v2(connection, "oracle_sum", 1, flags, nullptr, nullptr,
                                     totalStep, sumFinal, nullptr),
          "oracle_sum");
    check(connection,
          sqlite3_create_function_v2(connection, "oracle_avg", 1, flags, nullptr, nullptr,
                                     totalStep, averageFinal, nullptr),
          "oracle_avg");
}

}  // namespace db::oracle
