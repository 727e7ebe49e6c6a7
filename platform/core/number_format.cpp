#include "platform/core/number_format.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "platform/core/format_settings.h"

namespace core {
namespace {

// A non-negative decimal number as digit strings, rounded half away from zero.
struct Decimal {
    std::string integer;   // at least "0"
    std::string fraction;  // exactly the number of decimals asked for
};

Decimal toDecimal(double magnitude, int decimals) {
    // The shortest text that round-trips is the number as a person wrote it; rounding that text
    // gives 2.675 -> 2.68 rather than the 2.67 of its binary neighbour.
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed);
    std::string text(buf, res.ptr);
    const size_t point = text.find('.');
    std::string integer = point == std::string::npos ? text : text.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    bool roundUp = static_cast<int>(fraction.size()) > decimals && fraction[decimals] >= '5';
    fraction.resize(decimals, '0');
    if (roundUp) {
        std::string digits = integer + fraction;
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0 && digits[i] == '9'; --i) {
            digits[i] = '0';
        }
        if (i < 0) {
            digits.insert(digits.begin(), '1');
        } else {
            ++digits[i];
        }
        integer = digits.substr(0, digits.size() - decimals);
        fraction = digits.substr(digits.size() - decimals);
    }
    if (integer.empty()) {
        integer = "0";
    }
    return {integer, fraction};
}

std::string group(const std::string& digits, char separator) {
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) {
            out += separator;
        }
        out += digits[i];
    }
    return out;
}

bool isZero(const Decimal& d) {
    return d.integer.find_first_not_of('0') == std::string::npos &&
           d.fraction.find_first_not_of('0') == std::string::npos;
}

std::string fixedText(double value, int decimals, bool grouped) {
    const FormatSettings& fs = formatSettings();
    const Decimal d = toDecimal(std::fabs(value), decimals);
    std::string out = (value < 0 && !isZero(d)) ? "-" : "";
    out += grouped ? group(d.integer, fs.thousandSeparator) : d.integer;
    if (decimals > 0) {
        out += fs.decimalSeparator;
        out += d.fraction;
    }
    return out;
}

// One section of a display format, taken apart.
struct Section {
    std::string prefix;
    std::string suffix;
    int minInteger = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
    bool hasPlaceholder = false;
};

Section parseSection(std::string_view s) {
    Section sec;
    bool afterPoint = false;
    bool seenPlaceholder = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        std::string literal;
        if (c == '"' || c == '\'') {
            const size_t close = s.find(c, i + 1);
            const size_t end = close == std::string_view::npos ? s.size() : close;
            literal = std::string(s.substr(i + 1, end - i - 1));
            i = end;
        } else if (c == '0' || c == '#') {
            seenPlaceholder = true;
            sec.hasPlaceholder = true;
            if (afterPoint) {
                ++sec.maxDecimals;
                if (c == '0') {
                    sec.minDecimals = sec.maxDecimals;
                }
            } else if (c == '0') {
                ++sec.minInteger;
            }
            continue;
        } else if (c == '.') {
            afterPoint = true;
            continue;
        } else if (c == ',') {
            sec.thousands = true;
            continue;
        } else {
            literal = std::string(1, c);
        }
        (seenPlaceholder ? sec.suffix : sec.prefix) += literal;
    }
    return sec;
}

std::vector<std::string_view> splitSections(std::string_view format) {
    std::vector<std::string_view> sections;
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (quote) {
            quote = format[i] == quote ? 0 : quote;
        } else if (format[i] == '"' || format[i] == '\'') {
            quote = format[i];
        } else if (format[i] == ';') {
            sections.push_back(format.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(format.substr(start));
    return sections;
}

std::string applySection(const Section& sec, double magnitude, bool withSign) {
    const FormatSettings& fs = formatSettings();
    Decimal d = toDecimal(magnitude, sec.maxDecimals);
    while (static_cast<int>(d.fraction.size()) > sec.minDecimals && !d.fraction.empty() &&
           d.fraction.back() == '0') {
        d.fraction.pop_back();
    }
    std::string integer = d.integer == "0" ? "" : d.integer;
    if (static_cast<int>(integer.size()) < sec.minInteger) {
        integer.insert(0, sec.minInteger - integer.size(), '0');
    }
    std::string out = withSign && !isZero(d) ? "-" : "";
    out += sec.prefix;
    out += sec.thousands ? group(integer, fs.thousandSeparator) : integer;
    if (!d.fraction.empty()) {
        out += fs.decimalSeparator;
        out += d.fraction;
    }
    out += sec.suffix;
    return out;
}

}  // namespace

std::string formatFixed(double value, int decimals) {
    return fixedText(value, decimals, false);
}

std::string formatGrouped(double value, int decimals) {
    return fixedText(value, decimals, true);
}

std::string formatGeneral(double value) {
    if (std::isnan(value) || std::isinf(value)) {
        return std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string text(buf, res.ptr);
    for (char& c : text) {
        if (c == '.') {
            c = formatSettings().decimalSeparator;
        }
    }
    return text;
}

std::string formatFloat(std::string_view format, double value) {
    // A pattern has no digits for infinity or NaN: they read as they do in the general format.
    if (format.empty() || !std::isfinite(value)) {
        return formatGeneral(value);
    }
    const std::vector<std::string_view> sections = splitSections(format);
    const Section positive = parseSection(sections[0]);
    if (value == 0 && sections.size() > 2 && !sections[2].empty()) {
        return applySection(parseSection(sections[2]), 0, false);
    }
    if (value < 0 && sections.size() > 1 && !sections[1].empty()) {
        return applySection(parseSection(sections[1]), -value, false);
    }
    if (!positive.hasPlaceholder) {
        return positive.prefix;
    }
    return applySection(positive, std::fabs(value), value < 0);
}

std::optional<double> parseFloat(std::string_view text) {
    const FormatSettings& fs = formatSettings();
    std::string normal;
    size_t begin = text.find_first_not_of(' ');
    size_t end = text.find_last_not_of(' ');
    if (begin == std::string_view::npos) {
        return std::nullopt;
    }
    for (size_t i = begin; i <= end; ++i) {
        const char c = text[i];
        normal += c == fs.decimalSeparator ? '.' : c;
    }
    if (!normal.empty() && normal[0] == '+') {
        normal.erase(0, 1);
    }
    double value = 0;
    auto res = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (res.ec != std::errc{} || res.ptr != normal.data() + normal.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace core
