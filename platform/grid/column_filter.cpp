/*
 * Reads what a user types into a column's filter cell and tests cells against it. parse trims the
 * text; a text filter keeps it folded as a part to look for. A number or date filter becomes
 * optional low and high bounds, each inclusive or open, read from a range, a comparison or a
 * single value. Every operand goes through valueOf, which raises core::Error in the user's words
 * when it cannot be read. matches then compares a cell against the bounds, dates by their day and
 * numbers by the text the cell shows.
 */
#include "platform/grid/column_filter.h"

#include <charconv>
#include <cmath>

#include "platform/core/date_time.h"
#include "platform/core/errors.h"
#include "platform/grid/folded_text.h"

namespace grid {
namespace {

// Only spaces and tabs are trimmed.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// "1.234,56" as the grid shows numbers: dots group the thousands, the comma marks decimals.
std::optional<double> numberOf(std::string_view text) {
    // Dots are dropped and the comma becomes a point: "1.234,56" becomes "1234.56". A lone dot is
    // always a group mark, so "1.5" reads as 15.
    std::string plain;
    for (char c : text) {
        if (c == '.') {
            continue;
        }
        plain.push_back(c == ',' ? '.' : c);
    }
    double value = 0;
    const char* end = plain.data() + plain.size();
    const auto [at, error] = std::from_chars(plain.data(), end, value);
    // Empty text, trailing characters and infinities or NaN are all refused.
    if (plain.empty() || error != std::errc() || at != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

int digitsOf(std::string_view text) {
    int value = 0;
    const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Gives -1 for empty text, trailing characters or a value that does not fit in an int. Callers
    // refuse anything below 1.
    return error == std::errc() && at == text.data() + text.size() && !text.empty() ? value : -1;
}

// "01/11/2026" as the grid shows dates; the day's number.
std::optional<double> dayOf(std::string_view text) {
    const size_t first = text.find('/');
    // Without a first slash the second is npos too, so a single test below covers both.
    const size_t second = first == std::string_view::npos ? first : text.find('/', first + 1);
    if (second == std::string_view::npos) {
        return std::nullopt;
    }
    const int day = digitsOf(text.substr(0, first));
    const int month = digitsOf(text.substr(first + 1, second - first - 1));
    const int year = digitsOf(text.substr(second + 1));
    // The year must be exactly four characters, so "1/2/26" is refused.
    if (day < 1 || month < 1 || month > 12 || year < 1 || text.size() - second - 1 != 4) {
        return std::nullopt;
    }
    // The date is turned back into day, month and year, and anything that does not come back as
    // typed is refused.
    const core::DateTime date = core::DateTime::fromDate(year, month, day);
    const core::CivilTime back = date.toCivil();
    if (back.day != day || back.month != month || back.year != year) {
        return std::nullopt;
    }
    return date.days();
}

}  // namespace

double ColumnFilter::valueOf(std::string_view text, Kind kind) {
    const std::string_view value = trimmed(text);
    // Operands are trimmed again, so "> 100" reads the same as ">100".
    const std::optional<double> read = kind == Kind::Date ? dayOf(value) : numberOf(value);
    if (!read) {
        throw core::Error("\"" + std::string(value) + "\" não é " +
                          (kind == Kind::Date ? "uma data (dd/mm/aaaa)" : "um número"));
    }
    return *read;
}

ColumnFilter ColumnFilter::parse(std::string_view typed, Kind kind) {
    ColumnFilter filter;
    filter.kind_ = kind;
    const std::string_view text = trimmed(typed);
    if (kind == Kind::Text) {
        filter.part_ = foldedText(std::string(text));
        return filter;
    }
    // Ranges are looked for first: "10..20" gives low 10 and high 20, both included.
    if (const size_t dots = text.find(".."); dots != std::string_view::npos) {
        filter.low_ = valueOf(text.substr(0, dots), kind);
        filter.high_ = valueOf(text.substr(dots + 2), kind);
        return filter;
    }
    const auto startsWith = [&](std::string_view op) { return text.substr(0, op.size()) == op; };
    // Two-character operators are checked before one-character ones. Otherwise ">=5" would read as
    // ">" followed by "=5", which is not a number.
    if (startsWith(">=") || startsWith("<=")) {
        const double value = valueOf(text.substr(2), kind);
        (text[0] == '>' ? filter.low_ : filter.high_) = value;
    } else if (startsWith(">") || startsWith("<")) {
        const double value = valueOf(text.substr(1), kind);
        (text[0] == '>' ? filter.low_ : filter.high_) = value;
        (text[0] == '>' ? filter.lowOpen_ : filter.highOpen_) = true;
    } else {
        // A bare value, or one after "=", sets both bounds, so only an equal cell passes.
        const double value = valueOf(startsWith("=") ? text.substr(1) : text, kind);
        filter.low_ = value;
        filter.high_ = value;
    }
    return filter;
}

bool ColumnFilter::matchesFolded(const QString& folded) const {
    // An empty part matches every cell.
    return part_.isEmpty() || folded.contains(part_);
}

bool ColumnFilter::matches(const core::Variant& value, const std::string& shown) const {
    if (kind_ == Kind::Text) {
        return matchesFolded(foldedText(shown));
    }
    // Null values and text values never pass a number or date filter.
    if (value.isNull() || value.asText()) {
        return false;
    }
    // A number is compared as it is shown: "= 1.234.567,89" finds the cell showing that.
    const double cell = kind_ == Kind::Date ? std::floor(value.toDouble())
                                            : numberOf(shown).value_or(value.toDouble());
    // A missing bound passes any cell; an open bound is strict.
    const bool aboveLow = !low_ || (lowOpen_ ? cell > *low_ : cell >= *low_);
    const bool belowHigh = !high_ || (highOpen_ ? cell < *high_ : cell <= *high_);
    return aboveLow && belowHigh;
}

}  // namespace grid
