#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

// Calendar fields of a date-time, months and days counted from 1.
struct CivilTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// A point in time as a count of days since 1899-12-30, the time of day being the fraction.
// This is the form in which clocks are compared and dates are stored by the screens.
class DateTime {
  public:
    constexpr DateTime() = default;
    constexpr explicit DateTime(double days) : days_(days) {}

    static DateTime fromCivil(const CivilTime& t);
    static DateTime fromDate(int year, int month, int day);

    // "YYYY-MM-DD HH:MM:SS" (or the date alone); nullopt when the text is not of that form.
    static std::optional<DateTime> parseSortable(std::string_view text);

    constexpr double days() const { return days_; }
    CivilTime toCivil() const;
    DateTime datePart() const;
    std::string toSortable() const;  // "YYYY-MM-DD HH:MM:SS"

    // Formats with the pattern letters d, dd, m, mm, yy, yyyy, h, hh, n, nn, s, ss; anything
    // else, and text in double or single quotes, is copied as it stands.
    std::string format(std::string_view pattern) const;

    friend constexpr bool operator==(DateTime a, DateTime b) { return a.days_ == b.days_; }
    friend constexpr auto operator<=>(DateTime a, DateTime b) { return a.days_ <=> b.days_; }

  private:
    double days_ = 0;
};

}  // namespace core
