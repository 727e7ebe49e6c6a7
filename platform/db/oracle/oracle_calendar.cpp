#include "platform/db/oracle/oracle_calendar.h"

#include <cmath>
#include <string>

#include "platform/core/ascii_case.h"
#include "platform/db/oracle/oracle_dates.h"

namespace db::oracle {
namespace {

using core::CivilTime;
using core::DateTime;

constexpr std::int64_t secondsPerDay = 86400;

DateTime plusSeconds(DateTime t, std::int64_t seconds) {
    return DateTime(std::round(t.days() * secondsPerDay + static_cast<double>(seconds)) /
                    secondsPerDay);
}

// Days since 1899-12-30, a Saturday.
std::int64_t dayNumber(DateTime t) {
    return static_cast<std::int64_t>(std::floor(t.days() + 0.5 / secondsPerDay));
}

// The day `first` plus whole weeks, the last such day not after `day`.
DateTime weekFrom(DateTime first, DateTime day) {
    const std::int64_t start = dayNumber(first);
    return DateTime(static_cast<double>(start + (dayNumber(day) - start) / 7 * 7));
}

// The last day not after `day` that is `weekday` (0 Saturday, 1 Sunday, 2 Monday, ...).
DateTime backTo(DateTime day, int weekday) {
    const std::int64_t n = dayNumber(day);
    const std::int64_t back = ((n - weekday) % 7 + 7) % 7;
    return DateTime(static_cast<double>(n - back));
}

std::string upperFormat(std::string_view format) {
    std::string out;
    for (char c : format) {
        if (c != ' ')
            out += core::asciiUpper(c);
    }
    return out;
}

bool isOneOf(const std::string& format, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        if (format == name)
            return true;
    }
    return false;
}

bool isYear(const std::string& f) {
    return isOneOf(f, {"SYYYY", "YYYY", "YEAR", "SYEAR", "YYY", "YY", "Y"});
}
bool isCentury(const std::string& f) {
    return isOneOf(f, {"CC", "SCC"});
}
bool isMonth(const std::string& f) {
    return isOneOf(f, {"MONTH", "MON", "MM", "RM"});
}
bool isDay(const std::string& f) {
    return isOneOf(f, {"DDD", "DD", "J"});
}
bool isHour(const std::string& f) {
    return isOneOf(f, {"HH", "HH12", "HH24"});
}

}  // namespace

std::optional<DateTime> addMonths(DateTime date, std::int64_t months) {
    const CivilTime c = date.toCivil();
    if (months > 120000 || months < -120000)
        return std::nullopt;
    const std::int64_t total = std::int64_t{c.year} * 12 + (c.month - 1) + months;
    CivilTime later = c;
    later.year = static_cast<int>(total / 12);
    later.month = static_cast<int>(total % 12) + 1;
    if (later.year < 1 || later.year > 9999)
        return std::nullopt;
    const int lastDay = daysInMonth(later.year, later.month);
    if (c.day == daysInMonth(c.year, c.month) || c.day > lastDay)
        later.day = lastDay;
    later.millisecond = 0;
    return DateTime::fromCivil(later);
}

DateTime lastDayOfMonth(DateTime date) {
    CivilTime c = date.toCivil();
    c.day = daysInMonth(c.year, c.month);
    c.millisecond = 0;
    return DateTime::fromCivil(c);
}

core::Decimal monthsBetween(DateTime later, DateTime earlier) {
    const CivilTime a = later.toCivil();
    const CivilTime b = earlier.toCivil();
    const core::Decimal months(std::int64_t{a.year - b.year} * 12 + (a.month - b.month));
    const bool bothLast =
        a.day == daysInMonth(a.year, a.month) && b.day == daysInMonth(b.year, b.month);
    if (a.day == b.day || bothLast)
        return months;
    const std::int64_t seconds = std::int64_t{a.day - b.day} * secondsPerDay +
                                 (a.hour - b.hour) * 3600 + (a.minute - b.minute) * 60 +
                                 (a.second - b.second);
    return months + core::Decimal(seconds) / core::Decimal(31 * secondsPerDay);
}

std::optional<DateTime> truncatedDate(DateTime date, std::string_view format) {
    const std::string f = upperFormat(format);
    const CivilTime c = date.toCivil();
    if (isCentury(f))
        return DateTime::fromDate((c.year - 1) / 100 * 100 + 1, 1, 1);
    if (isYear(f))
        return DateTime::fromDate(c.year, 1, 1);
    if (f == "Q")
        return DateTime::fromDate(c.year, (c.month - 1) / 3 * 3 + 1, 1);
    if (isMonth(f))
        return DateTime::fromDate(c.year, c.month, 1);
    if (f == "WW")
        return weekFrom(DateTime::fromDate(c.year, 1, 1), date);
    if (f == "W")
        return weekFrom(DateTime::fromDate(c.year, c.month, 1), date);
    if (f == "IW")
        return backTo(date, 2);
    if (isOneOf(f, {"DAY", "DY", "D"}))
        return backTo(date, 1);  // weeks from Sunday, as in Brazil
    if (isDay(f))
        return DateTime::fromDate(c.year, c.month, c.day);
    if (isHour(f))
        return DateTime::fromCivil({c.year, c.month, c.day, c.hour, 0, 0, 0});
    if (f == "MI")
        return DateTime::fromCivil({c.year, c.month, c.day, c.hour, c.minute, 0, 0});
    return std::nullopt;
}

// Oracle rounds up from the middle of the unit: the year ending in 50, July, the 16th
// day of a quarter's second month, the 16th of a month, noon, half past, 30 seconds.
std::optional<DateTime> roundedDate(DateTime date, std::string_view format) {
    const std::string f = upperFormat(format);
    const std::optional<DateTime> start = truncatedDate(date, f);
    if (!start)
        return std::nullopt;
    const CivilTime c = date.toCivil();
    if (isCentury(f))
        return c.year % 100 >= 50 ? addMonths(*start, 1200) : start;
    if (isYear(f))
        return c.month >= 7 ? addMonths(*start, 12) : start;
    if (f == "Q") {
        const int inQuarter = (c.month - 1) % 3;
        return inQuarter == 2 || (inQuarter == 1 && c.day >= 16) ? addMonths(*start, 3) : start;
    }
    if (isMonth(f))
        return c.day >= 16 ? addMonths(*start, 1) : start;
    if (isDay(f))
        return c.hour >= 12 ? plusSeconds(*start, secondsPerDay) : *start;
    if (isHour(f))
        return c.minute >= 30 ? plusSeconds(*start, 3600) : *start;
    if (f == "MI")
        return c.second >= 30 ? plusSeconds(*start, 60) : *start;
    return std::nullopt;  // weeks: Oracle's rounding of them is not reproduced
}

}  // namespace db::oracle
