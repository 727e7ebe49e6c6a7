#include "platform/db/oracle/oracle_number_functions.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/database_error.h"
#include "platform/db/oracle/connection_state.h"
#include "platform/db/oracle/oracle_calendar.h"
#include "platform/db/oracle/sqlite_values.h"

namespace db::oracle {
namespace {

using core::Decimal;

// A value on the calculator's stack.
// Text that is neither a number nor a date is kept for the functions that take a format.
struct Value {
    enum class Kind : std::uint8_t { Null, Number, Date, Text };
    Kind kind = Kind::Null;
    Decimal number;
    core::DateTime date;
    std::string text;
};

Value numberValue(const Decimal& d) {
    Value v;
    v.kind = Value::Kind::Number;
    v.number = d;
    return v;
}

Value dateValue(double days) {
    Value v;
    v.kind = Value::Kind::Date;
    v.date = core::DateTime(std::round(days * 86400.0) / 86400.0);
    return v;
}

// An operand: a number, text Oracle reads as one (with the session's decimal mark), or a date
// (sortable text).
Value operandValue(sqlite3_value* v, NumericCharacters marks) {
    if (isNull(v))
        return {};
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        if (const std::optional<Decimal> number = parseNumber(textOf(v), marks))
            return numberValue(*number);
        if (const std::optional<core::DateTime> date = dateOf(v)) {
            Value d;
            d.kind = Value::Kind::Date;
            d.date = *date;
            return d;
        }
        Value t;
        t.kind = Value::Kind::Text;
        t.text = std::string(textOf(v));
        return t;
    }
    return numberValue(numberArgument(v));
}

const Decimal& numberOf(const Value& v) {
    if (v.kind != Value::Kind::Number)
        throw invalidNumber;
    return v.number;
}

// A count of months: Oracle drops the decimals.
std::int64_t wholeOf(const Value& v) {
    const double whole = std::trunc(numberOf(v).toDouble());
    return static_cast<std::int64_t>(std::fmax(-1e15, std::fmin(1e15, whole)));
}

// A number of places: Oracle drops the decimals.
int placesOf(const Value& v) {
    const double places = std::trunc(numberOf(v).toDouble());
    return static_cast<int>(std::fmax(-1e6, std::fmin(1e6, places)));
}

// Seconds are what dates hold, so the days between two dates are an exact fraction.
Decimal daysBetween(core::DateTime later, core::DateTime earlier) {
    const auto seconds =
        static_cast<std::int64_t>(std::llround((later.days() - earlier.days()) * 86400.0));
    return Decimal(seconds) / Decimal(86400);
}

// + and -: numbers, or a date and days, or (for -) two dates.
Value addOrSubtract(const Value& a, const Value& b, bool subtract) {
    const bool leftDate = a.kind == Value::Kind::Date;
    const bool rightDate = b.kind == Value::Kind::Date;
    if (!leftDate && !rightDate)
        return numberValue(subtract ? numberOf(a) - numberOf(b) : numberOf(a) + numberOf(b));
    if (leftDate && rightDate) {
        if (!subtract)
            throw SqlError{"ORA-00975: date + date not allowed"};
        return numberValue(daysBetween(a.date, b.date));
    }
    if (rightDate && subtract)
        throw SqlError{"ORA-00932: inconsistent datatypes"};
    const double days = numberOf(leftDate ? b : a).toDouble();
    const double base = (leftDate ? a : b).date.days();
    return dateValue(subtract ? base - days : base + days);
}

const core::DateTime& dateArgument(const Value& v) {
    if (v.kind != Value::Kind::Date)
        throw SqlError{"ORA-00932: inconsistent datatypes: expected DATE"};
    return v.date;
}

Value dateValue(const std::optional<core::DateTime>& date) {
    if (!date)
        throw SqlError{"ORA-01841: (full) year must be between -4713 and +9999, and not be 0"};
    return dateValue(date->days());
}

// ROUND and TRUNC of a date to a format's unit (oracle_calendar.h).
Value dateRounding(const core::DateTime& date, const Value& format, bool round) {
    if (format.kind != Value::Kind::Text)
        throw SqlError{"ORA-01899: bad precision specifier"};
    const std::optional<core::DateTime> result =
        round ? roundedDate(date, format.text) : truncatedDate(date, format.text);
    if (!result)
        throw SqlError{"ORA-01899: bad precision specifier"};
    return dateValue(result->days());
}

Value rounding(const Value& v, const Value* places, bool round) {
    if (v.kind == Value::Kind::Date && places)
        return dateRounding(v.date, *places, round);
    if (v.kind == Value::Kind::Date) {
        return dateValue(round ? std::floor(v.date.days() + 0.5) : v.date.datePart().days());
    }
    const int at = places ? placesOf(*places) : 0;
    return numberValue(round ? v.number.rounded(at) : v.number.truncated(at));
}

// FLOOR and CEIL: the whole number at or below, at or above.
Value wholeNumber(const Value& v, bool up) {
    const Decimal& n = numberOf(v);
    const Decimal cut = n.truncated(0);
    if (cut == n || n.isNegative() == up)
        return numberValue(cut);
    return numberValue(cut + Decimal(up ? 1 : -1));
}

Value signOf(const Value& v) {
    const Decimal& n = numberOf(v);
    return numberValue(Decimal(n.isZero() ? 0 : n.isNegative() ? -1 : 1));
}

// A whole exponent is exact to NUMBER's 38 digits; any other is a double's result, and needs a
// base that is not negative.
Value powerOf(const Value& base, const Value& exponent) {
    const Decimal& m = numberOf(base);
    const Decimal& n = numberOf(exponent);
    const std::optional<std::int64_t> whole = n.toInt64();
    if (!whole || *whole > 100000 || *whole < -100000) {
        if (m.isNegative() && n.truncated(0) != n)
            throw SqlError{"ORA-01428: argument is out of range"};
        return numberValue(Decimal::fromDouble(std::pow(m.toDouble(), n.toDouble())));
    }
    Decimal result(1);
    Decimal square = m;
    for (std::int64_t e = *whole < 0 ? -*whole : *whole; e > 0; e /= 2) {
        if (e % 2)
            result = result * square;
        if (e > 1)
            square = square * square;
    }
    return numberValue(*whole < 0 ? Decimal(1) / result : result);
}

// MOD(m, 0) is m.
Value remainderOf(const Value& m, const Value& n) {
    const Decimal& divisor = numberOf(n);
    return numberValue(divisor.isZero() ? numberOf(m) : numberOf(m).remainder(divisor));
}

// One step of a calculation: an operand, a constant or an operation on the values above it.
struct Step {
    enum class Kind : std::uint8_t {
        Operand,
        Constant,
        Add,
        Subtract,
        Multiply,
        Divide,
        Negate,
        Round,
        Trunc,
        Mod,
        Number,
        Floor,
        Ceil,
        Sign,
        Power,
        AddMonths,
        LastDay,
        MonthsBetween
    };
    Kind kind;
    int arguments = 0;  // values the operation takes off the stack
    size_t operand = 0;
    Decimal constant;
};

// A calculation as the translated SQL writes it ("$0 #100 /"), read once per statement.
class Calculation {
  public:
    explicit Calculation(std::string_view text) {
        size_t depth = 0;
        while (!text.empty()) {
            const size_t end = std::min(text.find(' '), text.size());
            steps_.push_back(stepOf(text.substr(0, end)));
            const int taken = steps_.back().arguments;
            if (static_cast<int>(depth) < taken)
                throw SqlError{"Malformed calculation"};
            depth = depth - static_cast<size_t>(taken) + 1;
            text.remove_prefix(std::min(end + 1, text.size()));
        }
        if (depth != 1)
            throw SqlError{"Malformed calculation"};
    }

    Value run(int argc, sqlite3_value** operands, NumericCharacters marks) {
        stack_.clear();
        for (const Step& step : steps_) {
            if (step.kind == Step::Kind::Operand) {
                if (step.operand >= static_cast<size_t>(argc))
                    throw SqlError{"Malformed calculation"};
                stack_.push_back(operandValue(operands[step.operand], marks));
                continue;
            }
            if (step.kind == Step::Kind::Constant) {
                stack_.push_back(numberValue(step.constant));
                continue;
            }
            const size_t first = stack_.size() - static_cast<size_t>(step.arguments);
            const bool anyNull =
                std::any_of(stack_.begin() + static_cast<std::ptrdiff_t>(first), stack_.end(),
                            [](const Value& v) { return v.kind == Value::Kind::Null; });
            const Value result = anyNull ? Value{} : apply(step, &stack_[first]);
            stack_.resize(first);
            stack_.push_back(result);
        }
        return stack_.back();
    }

  private:
    static Step stepOf(std::string_view token) {
        using K = Step::Kind;
        if (token.size() > 1 && token[0] == '$') {
            size_t index = 0;
            std::from_chars(token.data() + 1, token.data() + token.size(), index);
            return {K::Operand, 0, index, {}};
        }
        if (token.size() > 1 && token[0] == '#') {
            const std::optional<Decimal> constant = Decimal::parse(token.substr(1));
            if (!constant)
                throw invalidNumber;
            return {K::Constant, 0, 0, *constant};
        }
        static const std::pair<std::string_view, Step> operations[] = {
            {"+", {K::Add, 2}},
            {"-", {K::Subtract, 2}},
            {"*", {K::Multiply, 2}},
            {"/", {K::Divide, 2}},
            {"neg", {K::Negate, 1}},
            {"round1", {K::Round, 1}},
            {"round2", {K::Round, 2}},
            {"trunc1", {K::Trunc, 1}},
            {"trunc2", {K::Trunc, 2}},
            {"mod", {K::Mod, 2}},
            {"number", {K::Number, 1}},
            {"floor", {K::Floor, 1}},
            {"ceil", {K::Ceil, 1}},
            {"sign", {K::Sign, 1}},
            {"power", {K::Power, 2}},
            {"add_months", {K::AddMonths, 2}},
            {"last_day", {K::LastDay, 1}},
            {"months_between", {K::MonthsBetween, 2}}};
        for (const auto& [name, step] : operations) {
            if (token == name)
                return step;
        }
        throw SqlError{"Malformed calculation"};
    }

    static Value apply(const Step& step, const Value* v) {
        switch (step.kind) {
            case Step::Kind::Add:
                return addOrSubtract(v[0], v[1], false);
            case Step::Kind::Subtract:
                return addOrSubtract(v[0], v[1], true);
            case Step::Kind::Multiply:
                return numberValue(numberOf(v[0]) * numberOf(v[1]));
            case Step::Kind::Divide:
                return numberValue(numberOf(v[0]) / numberOf(v[1]));
            case Step::Kind::Negate:
                return numberValue(-numberOf(v[0]));
            case Step::Kind::Round:
            case Step::Kind::Trunc:
                return rounding(v[0], step.arguments > 1 ? &v[1] : nullptr,
                                step.kind == Step::Kind::Round);
            case Step::Kind::Mod:
                return remainderOf(v[0], v[1]);
            case Step::Kind::Number:
                return numberValue(numberOf(v[0]));
            case Step::Kind::Floor:
            case Step::Kind::Ceil:
                return wholeNumber(v[0], step.kind == Step::Kind::Ceil);
            case Step::Kind::Sign:
                return signOf(v[0]);
            case Step::Kind::Power:
                return powerOf(v[0], v[1]);
            case Step::Kind::AddMonths:
                return dateValue(addMonths(dateArgument(v[0]), wholeOf(v[1])));
            case Step::Kind::LastDay:
                return dateValue(lastDayOfMonth(dateArgument(v[0])).days());
            case Step::Kind::MonthsBetween:
                return numberValue(monthsBetween(dateArgument(v[0]), dateArgument(v[1])));
            case Step::Kind::Operand:
            case Step::Kind::Constant:
                break;
        }
        return {};
    }

    std::vector<Step> steps_;
    std::vector<Value> stack_;
};

void deleteCalculation(void* calculation) {
    delete static_cast<Calculation*>(calculation);
}

// What a calculator function knows of its connection.
struct CalculatorSession {
    const ConnectionState* state;
    bool exact;  // oracle_calculate_exact
};

void deleteSession(void* session) {
    delete static_cast<CalculatorSession*>(session);
}

// oracle_calculate(steps, operands...): the result as the engine reads it, a decimal beyond a
// REAL as the nearest REAL; oracle_calculate_exact hands every decimal on exactly.
void calculate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        auto* calculation = static_cast<Calculation*>(sqlite3_get_auxdata(ctx, 0));
        std::unique_ptr<Calculation> compiled;
        if (!calculation) {
            compiled = std::make_unique<Calculation>(textOf(argv[0]));
            calculation = compiled.get();
        }
        const auto& session = *static_cast<const CalculatorSession*>(sqlite3_user_data(ctx));
        const Value result = calculation->run(argc - 1, argv + 1, session.state->numericCharacters);
        const bool exact = session.exact;
        if (result.kind == Value::Kind::Null) {
            sqlite3_result_null(ctx);
        } else if (result.kind == Value::Kind::Date) {
            resultText(ctx, result.date.toSortable());
        } else if (exact || result.number.fitsDouble()) {
            resultNumber(ctx, result.number);
        } else {
            sqlite3_result_double(ctx, result.number.toDouble());
        }
        // Kept with the statement for the next row; SQLite frees it.
        if (compiled)
            sqlite3_set_auxdata(ctx, 0, compiled.release(), deleteCalculation);
    });
}

// -1, 0 or 1 for two values that are not NULL. A number against text compares the text as a
// number, as Oracle converts it; two texts (dates among them) compare as text.
int order(sqlite3_value* a, sqlite3_value* b) {
    if (holdsNumber(a) || holdsNumber(b)) {
        const auto ordering = numberArgument(a) <=> numberArgument(b);
        return ordering < 0 ? -1 : (ordering > 0 ? 1 : 0);
    }
    const int c = textOf(a).compare(textOf(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The order of two values; NULL when either side is.
void compare(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        if (isNull(argv[0]) || isNull(argv[1]))
            return sqlite3_result_null(ctx);
        sqlite3_result_int(ctx, order(argv[0], argv[1]));
    });
}

// value BETWEEN low AND high in SQL's three-valued logic: false as soon as one bound fails,
// NULL when a bound cannot be told.
void between(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        bool unknown = false;
        for (int bound = 1; bound <= 2; ++bound) {
            if (isNull(argv[0]) || isNull(argv[bound])) {
                unknown = true;
                continue;
            }
            const int c = order(argv[0], argv[bound]);
            if (bound == 1 ? c < 0 : c > 0)
                return sqlite3_result_int(ctx, 0);
        }
        if (unknown)
            return sqlite3_result_null(ctx);
        sqlite3_result_int(ctx, 1);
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
    void* userData;
};

constexpr ScalarEntry scalars[] = {
    {"oracle_compare", 2, compare, nullptr},
    {"oracle_between", 3, between, nullptr},
    {"oracle_number", 1, number, nullptr},
};

void check(sqlite3* connection, int rc, const char* name) {
    if (rc != SQLITE_OK) {
        throw DatabaseError(std::string("Cannot register ") + name + ": " +
                            sqlite3_errmsg(connection));
    }
}

}  // namespace

void registerNumberFunctions(sqlite3* connection, const ConnectionState* state) {
    constexpr int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | SQLITE_DETERMINISTIC;
    for (const bool exact : {false, true}) {
        const char* name = exact ? "oracle_calculate_exact" : "oracle_calculate";
        check(connection,
              sqlite3_create_function_v2(connection, name, -1, flags,
                                         new CalculatorSession{state, exact}, calculate, nullptr,
                                         nullptr, deleteSession),
              name);
    }
    for (const ScalarEntry& f : scalars) {
        check(connection,
              sqlite3_create_function_v2(connection, f.name, f.arguments, flags, f.userData,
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
