#include "platform/db/oracle/oracle_numbers.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace db::oracle {
namespace {

// A non-negative number as its decimal digits with the position of the decimal point:
// digits "2675", point 1 is 2.675.
struct Decimal {
    std::string digits;
    int point = 0;
};

Decimal toDecimal(double magnitude) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    const std::string_view text(buffer, result.ptr - buffer);
    const size_t e = text.find('e');
    Decimal d;
    for (char c : text.substr(0, e)) {
        if (c != '.')
            d.digits += c;
    }
    d.point = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
    return d;
}

double fromDecimal(const Decimal& d, bool negative) {
    const std::string text = "0." + d.digits + "e" + std::to_string(d.point);
    const double value = std::strtod(text.c_str(), nullptr);
    return negative ? -value : value;
}

// Keeps `decimals` places; `roundUp` decides whether the dropped digits carry.
double cut(double value, int decimals, bool rounding) {
    if (!std::isfinite(value) || value == 0)
        return value;
    Decimal d = toDecimal(std::fabs(value));
    const int keep = d.point + decimals;
    if (keep >= static_cast<int>(d.digits.size()))
        return value;
    if (keep < 0)
        return 0;
    const bool carry = rounding && d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (carry) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        } else {
            ++d.digits[i];
        }
    }
    if (d.digits.empty())
        return 0;
    return fromDecimal(d, value < 0);
}

struct NumberModel {
    bool fillMode = false;
    std::string integerPart;   // '0', '9' and ',' in model order
    std::string fractionPart;  // '0' and '9'
    bool hasPoint = false;
    size_t width = 0;  // characters of the model without FM
};

std::optional<NumberModel> parseModel(std::string_view model) {
    NumberModel m;
    if (model.size() >= 2 && std::toupper(model[0]) == 'F' && std::toupper(model[1]) == 'M') {
        m.fillMode = true;
        model.remove_prefix(2);
    }
    m.width = model.size();
    for (char raw : model) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(raw)));
        if (c == '0' || c == '9') {
            (m.hasPoint ? m.fractionPart : m.integerPart) += c;
        } else if ((c == ',' || c == 'G') && !m.hasPoint) {
            m.integerPart += ',';
        } else if ((c == '.' || c == 'D') && !m.hasPoint) {
            m.hasPoint = true;
        } else {
            return std::nullopt;
        }
    }
    return m;
}

}  // namespace

std::string numberText(double value) {
    if (value == 0)
        return "0";
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        return std::to_string(static_cast<long long>(value));
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr - buffer);
    if (text.rfind("0.", 0) == 0)
        text.erase(0, 1);
    if (text.rfind("-0.", 0) == 0)
        text.erase(1, 1);
    return text;
}

double roundDecimal(double value, int decimals) {
    return cut(value, decimals, true);
}

double truncateDecimal(double value, int decimals) {
    return cut(value, decimals, false);
}

std::optional<std::string> formatNumber(double value, std::string_view modelText) {
    const std::optional<NumberModel> parsed = parseModel(modelText);
    if (!parsed)
        return std::nullopt;
    const NumberModel& m = *parsed;
    const int fractionDigits = static_cast<int>(m.fractionPart.size());
    const double rounded = roundDecimal(value, fractionDigits);
    const bool negative = rounded < 0;
    Decimal d = toDecimal(std::fabs(rounded));
    if (rounded == 0)
        d = {"", 0};
    // Whole digits and exactly fractionDigits fraction digits.
    std::string whole = d.point > 0 ? d.digits.substr(0, std::min<size_t>(d.point, d.digits.size()))
                                    : std::string();
    while (static_cast<int>(whole.size()) < d.point)
        whole += '0';
    std::string fraction;
    for (int i = 0; i < fractionDigits; ++i) {
        const int index = d.point + i;
        fraction += index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
    }
    size_t integerSlots = 0;
    for (char c : m.integerPart)
        integerSlots += c != ',';
    if (whole.size() > integerSlots)
        return std::string(m.width + 1, '#');
    if (whole.empty() && fractionDigits == 0 && integerSlots > 0)
        whole = "0";

    // Fill the integer positions from the right; zero-fill starts at the first '0' of the model.
    const size_t zeroFrom = m.integerPart.find('0');
    std::string integer(m.integerPart.size(), ' ');
    size_t digitIndex = whole.size();
    size_t firstShown = m.integerPart.size();
    for (size_t i = m.integerPart.size(); i-- > 0;) {
        if (m.integerPart[i] == ',')
            continue;
        if (digitIndex > 0) {
            integer[i] = whole[--digitIndex];
        } else if (zeroFrom != std::string::npos && i >= zeroFrom) {
            integer[i] = '0';
        } else {
            continue;
        }
        firstShown = i;
    }
    for (size_t i = firstShown; i < m.integerPart.size(); ++i) {
        if (m.integerPart[i] == ',')
            integer[i] = ',';
    }
    std::string text =
        integer.substr(0, firstShown) + (negative ? "-" : " ") + integer.substr(firstShown);
    if (m.hasPoint)
        text += "." + fraction;
    if (!m.fillMode)
        return text;
    if (m.hasPoint) {
        size_t keep = text.size();
        for (size_t i = m.fractionPart.size(); i-- > 0 && m.fractionPart[i] == '9';) {
            if (text[keep - 1] != '0')
                break;
            --keep;
        }
        text.resize(keep);
    }
    const size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : text.substr(start);
}

std::optional<double> parseNumber(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;
    std::string copy(text);
    if (copy.front() == '+')
        copy.erase(0, 1);
    double value = 0;
    const auto result = std::from_chars(copy.data(), copy.data() + copy.size(), value);
    if (result.ec != std::errc() || result.ptr != copy.data() + copy.size())
        return std::nullopt;
    return value;
}

}  // namespace db::oracle
