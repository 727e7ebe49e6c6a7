#include "platform/core/date_time.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace core {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;
using std::chrono::year_month_day;

constexpr sys_days kEpoch = sys_days{year{1899} / month{12} / day{30}};
constexpr double kMillisecondsPerDay = 86'400'000.0;

bool readNumber(std::string_view text, size_t pos, size_t width, int& out) {
    if (pos + width > text.size()) {
        return false;
    }
    int value = 0;
    for (size_t i = pos; i < pos + width; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    out = value;
    return true;
}

std::string twoDigits(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// A year of the first millennium keeps its leading zeros: 0026 is not 2026.
std::string fourDigitYear(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, v < 0 ? "%d" : "%04d", v);
    return buf;
}

}  // namespace

DateTime DateTime::fromCivil(const CivilTime& t) {
    const sys_days date{year{t.year} / month{static_cast<unsigned>(t.month)} /
                        day{static_cast<unsigned>(t.day)}};
    const double dayCount = static_cast<double>((date - kEpoch).count());
    const double ms = ((t.hour * 60.0 + t.minute) * 60.0 + t.second) * 1000.0 + t.millisecond;
    // Days before the epoch keep a positive time of day, as the date-time arithmetic expects.
    return DateTime(dayCount < 0 ? dayCount - ms / kMillisecondsPerDay
                                 : dayCount + ms / kMillisecondsPerDay);
}

DateTime DateTime::fromDate(int y, int m, int d) {
    return fromCivil({y, m, d, 0, 0, 0, 0});
}

std::optional<DateTime> DateTime::parseSortable(std::string_view text) {
    CivilTime t;
    if (text.size() != 10 && text.size() != 19) {
        return std::nullopt;
    }
    if (!readNumber(text, 0, 4, t.year) || text[4] != '-' || !readNumber(text, 5, 2, t.month) ||
        text[7] != '-' || !readNumber(text, 8, 2, t.day)) {
        return std::nullopt;
    }
    if (text.size() == 19 && (text[10] != ' ' || !readNumber(text, 11, 2, t.hour) ||
                              text[13] != ':' || !readNumber(text, 14, 2, t.minute) ||
                              text[16] != ':' || !readNumber(text, 17, 2, t.second))) {
        return std::nullopt;
    }
    const year_month_day ymd{year{t.year}, month{static_cast<unsigned>(t.month)},
                             day{static_cast<unsigned>(t.day)}};
    if (!ymd.ok() || t.hour > 23 || t.minute > 59 || t.second > 59) {
        return std::nullopt;
    }
    return fromCivil(t);
}

CivilTime DateTime::toCivil() const {
    const double whole = std::trunc(days_);
    // Round to the millisecond so that 0.5 day is exactly noon, not 11:59:59.999.
    auto ms = static_cast<long long>(std::llround(std::fabs(days_ - whole) * kMillisecondsPerDay));
    long long dayCount = static_cast<long long>(whole);
    if (ms >= static_cast<long long>(kMillisecondsPerDay)) {
        ms -= static_cast<long long>(kMillisecondsPerDay);
        dayCount += days_ < 0 ? -1 : 1;
    }
    const year_month_day ymd{kEpoch + std::chrono::days{dayCount}};
    CivilTime t;
    t.year = static_cast<int>(ymd.year());
    t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    t.millisecond = static_cast<int>(ms % 1000);
    const long long totalSeconds = ms / 1000;
    t.second = static_cast<int>(totalSeconds % 60);
    t.minute = static_cast<int>(totalSeconds / 60 % 60);
    t.hour = static_cast<int>(totalSeconds / 3600);
    return t;
}

DateTime DateTime::datePart() const {
    return DateTime(std::trunc(days_));
}

std::string DateTime::toSortable() const {
    return format("yyyy-mm-dd hh:nn:ss");
}

std::string DateTime::format(std::string_view pattern) const {
    const CivilTime t = toCivil();
    std::string out;
    size_t i = 0;
    auto runOf = [&](char c) {
        size_t n = 0;
        while (i + n < pattern.size() && (pattern[i + n] | 0x20) == c) {
            ++n;
        }
        return n;
    };
    while (i < pattern.size()) {
        const char c = static_cast<char>(pattern[i] | 0x20);
        if (pattern[i] == '"' || pattern[i] == '\'') {
            const size_t close = pattern.find(pattern[i], i + 1);
            const size_t end = close == std::string_view::npos ? pattern.size() : close;
            out.append(pattern.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        size_t n =
            (c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 'n' || c == 's') ? runOf(c) : 0;
        if (n == 0) {
            out += pattern[i++];
            continue;
        }
        i += n;
        int v = 0;
        switch (c) {
            case 'd':
                v = t.day;
                break;
            case 'm':
                v = t.month;
                break;
            case 'h':
                v = t.hour;
                break;
            case 'n':
                v = t.minute;
                break;
            case 's':
                v = t.second;
                break;
            case 'y':
                out += n <= 2 ? twoDigits(t.year % 100) : fourDigitYear(t.year);
                continue;
        }
        out += n >= 2 ? twoDigits(v) : std::to_string(v);
    }
    return out;
}

}  // namespace core
