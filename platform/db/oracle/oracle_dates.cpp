/*
 * Formats and parses Oracle date text against a format model, for TO_CHAR and TO_DATE in
 * oracle_functions. Both walk the model from left to right. Punctuation passes through, and each
 * other run must be a known element, found by matchElement. formatDate renders each element from
 * the civil fields. parseDate reads digits into a CivilTime and applies AM/PM after the loop. It
 * checks the fields with fieldError only once the whole text is consumed.
 */
#include "platform/db/oracle/oracle_dates.h"

#include <array>
#include <cctype>
#include <cmath>

#include "platform/core/ascii_case.h"

namespace db::oracle {

// Gregorian leap rule, so 2000 is a leap year and 1900 is not. The month indexes the table, so it
// must be 1 to 12.
int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

namespace {

constexpr std::array<const char*, 12> monthAbbreviations = {
    "JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
constexpr std::array<const char*, 12> monthNames = {
    "JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
    "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
// Indexed by the whole day count modulo 7. A count that is a multiple of 7 gives the first entry,
// and each later day moves one entry on.
constexpr std::array<const char*, 7> dayAbbreviations = {"SÁB", "DOM", "SEG", "TER",
                                                         "QUA", "QUI", "SEX"};

// The date elements, longest first so that a prefix never hides a longer one.
constexpr std::array<std::string_view, 18> elements = {
    "MONTH", "HH24", "HH12", "YYYY", "RRRR", "MON", "YY", "RR",   "MM",
    "DD",    "DY",   "HH",   "MI",   "SS",   "AM",  "PM", "A.M.", "P.M."};

// The comparison ignores case, so "dd/mm" matches DD and MM. An empty result means no element
// starts here, and both callers treat that as a failure.
std::string_view matchElement(std::string_view rest) {
    for (std::string_view e : elements) {
        if (core::startsWithIgnoringAsciiCase(rest, e))
            return e;
    }
    return {};
}

bool isLiteral(char c) {
    return c == '-' || c == '/' || c == ':' || c == '.' || c == ',' || c == ' ' || c == ';';
}

// Keeps only the last two digits: 2024 gives "24", and 7 gives "07".
std::string twoDigits(int n) {
    std::string s = std::to_string(n % 100);
    return s.size() < 2 ? "0" + s : s;
}

// Pads with zeros but never cuts: year 987 at width 4 gives "0987".
std::string padded(int n, size_t width) {
    std::string s = std::to_string(n);
    while (s.size() < width)
        s = "0" + s;
    return s;
}

// Output is in capitals whatever case the model used. AM and PM both print the half of the day the
// hour falls in. The last return serves A.M. and P.M., the only elements left by then.
std::string element(std::string_view e, const core::CivilTime& t, double days) {
    if (e == "YYYY" || e == "RRRR")
        return padded(t.year, 4);
    if (e == "YY" || e == "RR")
        return twoDigits(t.year);
    if (e == "MM")
        return twoDigits(t.month);
    if (e == "MON")
        return monthAbbreviations[t.month - 1];
    if (e == "MONTH")
        return monthNames[t.month - 1];
    if (e == "DD")
        return twoDigits(t.day);
    if (e == "DY") {
        // The floor keeps the time of day from shifting the weekday. Adding 7 before the second
        // modulo turns a negative remainder into a valid index.
        const long weekday = static_cast<long>(std::floor(days)) % 7;
        return dayAbbreviations[(weekday + 7) % 7];
    }
    if (e == "HH24")
        return twoDigits(t.hour);
    // Hours 0 and 12 print as 12, and hour 13 prints as 01.
    if (e == "HH" || e == "HH12")
        return twoDigits(t.hour % 12 == 0 ? 12 : t.hour % 12);
    if (e == "MI")
        return twoDigits(t.minute);
    if (e == "SS")
        return twoDigits(t.second);
    const bool afternoon = t.hour >= 12;
    if (e == "AM" || e == "PM")
        return afternoon ? "PM" : "AM";
    return afternoon ? "P.M." : "A.M.";
}

// The error Oracle raises for a field out of its range; nullptr when every field fits.
const char* fieldError(const core::CivilTime& t) {
    // The month is checked first, so daysInMonth below only ever gets 1 to 12.
    if (t.month < 1 || t.month > 12)
        return "ORA-01843: not a valid month";
    if (t.day < 1 || t.day > 31)
        return "ORA-01847: day of month must be between 1 and last day of month";
    if (t.hour > 23)
        return "ORA-01850: hour must be between 0 and 23";
    if (t.minute > 59)
        return "ORA-01851: minutes must be between 0 and 59";
    if (t.second > 59)
        return "ORA-01852: seconds must be between 0 and 59";
    // 31/02 passes the 1 to 31 test and fails here.
    if (t.day > daysInMonth(t.year, t.month))
        return "ORA-01839: date not valid for month specified";
    return nullptr;
}

}  // namespace

std::optional<std::string> formatDate(core::DateTime value, std::string_view model) {
    const core::CivilTime t = value.toCivil();
    std::string out;
    size_t i = 0;
    while (i < model.size()) {
        if (model[i] == '"') {
            const size_t end = model.find('"', i + 1);
            if (end == std::string_view::npos)
                return std::nullopt;
            out += model.substr(i + 1, end - i - 1);
            i = end + 1;
        } else if (isLiteral(model[i])) {
            out += model[i++];
        } else {
            const std::string_view e = matchElement(model.substr(i));
            if (e.empty())
                return std::nullopt;
            out += element(e, t, value.days());
            i += e.size();
        }
    }
    return out;
}

ParsedDate parseDate(std::string_view text, std::string_view model) {
    constexpr ParsedDate mismatch{std::nullopt, "ORA-01861: literal does not match format string"};
    core::CivilTime t{};
    t.year = 1;
    t.month = 1;
    t.day = 1;
    bool afternoon = false;
    bool twelveHour = false;
    size_t at = 0;
    // Reads at most maxDigits digits at the cursor and advances it. Returns nullopt when the
    // cursor is not on a digit.
    auto number = [&](size_t maxDigits) -> std::optional<int> {
        size_t n = 0;
        int value = 0;
        while (at < text.size() && n < maxDigits &&
               std::isdigit(static_cast<unsigned char>(text[at]))) {
            value = value * 10 + (text[at++] - '0');
            ++n;
        }
        if (n == 0)
            return std::nullopt;
        return value;
    };
    size_t i = 0;
    while (i < model.size()) {
        // A model literal consumes one text literal if one is there, and nothing otherwise. Any
        // punctuation matches any other, so "05-03" and "0503" both fit "DD/MM".
        if (isLiteral(model[i])) {
            if (at < text.size() && isLiteral(text[at]))
                ++at;
            ++i;
            continue;
        }
        const std::string_view e = matchElement(model.substr(i));
        if (e.empty() || e == "MON" || e == "MONTH" || e == "DY")
            return mismatch;
        i += e.size();
        if (e == "AM" || e == "PM" || e == "A.M." || e == "P.M.") {
            // Only the first letter decides: P means afternoon. The cursor then moves by the
            // element's length, whatever the text holds.
            afternoon = at < text.size() && core::asciiUpper(text[at]) == 'P';
            twelveHour = true;
            at += e.size();
            continue;
        }
        const size_t width = (e == "YYYY" || e == "RRRR") ? 4 : 2;
        const std::optional<int> value = number(width);
        if (!value)
            return mismatch;
        // RR pivots at 50: "49" gives 2049 and "50" gives 1950.
        if (e == "YYYY" || e == "RRRR")
            t.year = *value;
        else if (e == "YY")
            t.year = 2000 + *value;
        else if (e == "RR")
            t.year = *value < 50 ? 2000 + *value : 1900 + *value;
        else if (e == "MM")
            t.month = *value;
        else if (e == "DD")
            t.day = *value;
        else if (e == "HH24")
            t.hour = *value;
        else if (e == "HH" || e == "HH12") {
            // 12 becomes 0 here, and the afternoon shift below turns 12 PM into 12 and 3 PM into
            // 15.
            t.hour = *value % 12;
            twelveHour = true;
        } else if (e == "MI")
            t.minute = *value;
        else if (e == "SS")
            t.second = *value;
    }
    if (twelveHour && afternoon)
        t.hour += 12;
    // Trailing spaces are allowed. Any other leftover text is a mismatch, reported before any
    // field range error.
    while (at < text.size() && text[at] == ' ')
        ++at;
    if (at != text.size())
        return mismatch;
    if (const char* error = fieldError(t))
        return {std::nullopt, error};
    return {core::DateTime::fromCivil(t), {}};
}

}  // namespace db::oracle
