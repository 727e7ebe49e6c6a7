/*
 * Converts Decimal values to and from Oracle-style text. parseModel turns a TO_CHAR model into
 * digit slots, separators and a decimal mark. formatNumber rounds the value to the model's
 * fraction digits, splits it with digitsOf into digits and a point position, fills the slots from
 * the right, then applies FM trimming. numberText and parseNumber swap '.' for the session's
 * decimal mark in each direction, and numericCharactersOf checks the setting those marks come
 * from.
 */
#include "platform/db/oracle/oracle_numbers.h"

#include <algorithm>
#include <cctype>

#include "platform/core/ascii_case.h"

namespace db::oracle {
namespace {

// A non-negative number as its decimal digits with the position of the decimal point:
// digits "2675", point 1 is 2.675; digits "5", point -1 is 0.05.
struct Digits {
    std::string digits;
    int point = 0;
};

// Works on toString output, written either plainly or with an exponent after 'E'. With an
// exponent, the point sits one place after the exponent's value, so "2.675E0" gives point 1.
Digits digitsOf(const core::Decimal& magnitude) {
    const std::string text = magnitude.toString();
    const size_t e = text.find('E');
    const std::string mantissa = text.substr(0, e);
    Digits d;
    for (char c : mantissa) {
        if (c != '.')
            d.digits += c;
    }
    d.point = e == std::string::npos
                  ? static_cast<int>(mantissa.find('.') == std::string::npos ? mantissa.size()
                                                                             : mantissa.find('.'))
                  : std::stoi(text.substr(e + 1)) + 1;
    // Stripping leading zeros moves the point left by as many places: "0.05" first gives digits
    // "005" with point 1, then digits "5" with point -1.
    const size_t leading = std::min(d.digits.find_first_not_of('0'), d.digits.size());
    d.digits.erase(0, leading);
    d.point -= static_cast<int>(leading);
    return d;
}

struct NumberModel {
    bool fillMode = false;
    std::string integerPart;   // '0', '9' and the group separators in model order
    std::string fractionPart;  // '0' and '9'
    bool hasPoint = false;
    char point = '.';
    size_t width = 0;  // characters of the model without FM
};

bool isDigitSlot(char c) {
    return c == '0' || c == '9';
}

// FM is matched in any case and left out of width. Group separators are taken only before the
// point. A second point, or any other character, makes the whole model unusable. ',' stays a
// literal comma, while G takes the session's group mark.
std::optional<NumberModel> parseModel(std::string_view model, NumericCharacters marks) {
    NumberModel m;
    if (core::startsWithIgnoringAsciiCase(model, "FM")) {
        m.fillMode = true;
        model.remove_prefix(2);
    }
    m.width = model.size();
    for (char raw : model) {
        const char c = core::asciiUpper(raw);
        if (c == '0' || c == '9') {
            (m.hasPoint ? m.fractionPart : m.integerPart) += c;
        } else if ((c == ',' || c == 'G') && !m.hasPoint) {
            m.integerPart += c == 'G' ? marks.group : ',';
        } else if ((c == '.' || c == 'D') && !m.hasPoint) {
            m.hasPoint = true;
            m.point = c == 'D' ? marks.decimal : '.';
        } else {
            return std::nullopt;
        }
    }
    return m;
}

}  // namespace

// Rejects digits, '+', '-', '<', '>' and any byte outside ASCII.
std::optional<NumericCharacters> numericCharactersOf(std::string_view setting) {
    const auto usable = [](char c) {
        return !std::isdigit(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '<' &&
               c != '>' && static_cast<unsigned char>(c) < 0x80;
    };
    if (setting.size() != 2 || setting[0] == setting[1] || !usable(setting[0]) ||
        !usable(setting[1])) {
        return std::nullopt;
    }
    return NumericCharacters{setting[0], setting[1]};
}

std::string numberText(const core::Decimal& value, NumericCharacters marks) {
    std::string text = value.toString();
    // Drops the zero before the point, so "0.5" becomes ".5" and "-0.5" becomes "-.5".
    if (text.rfind("0.", 0) == 0)
        text.erase(0, 1);
    if (text.rfind("-0.", 0) == 0)
        text.erase(1, 1);
    std::replace(text.begin(), text.end(), '.', marks.decimal);
    return text;
}

std::optional<core::Decimal> parseNumber(std::string_view text, NumericCharacters marks) {
    if (marks.decimal == '.')
        return core::Decimal::parse(text);
    // Under a mark other than '.', a text containing '.' is no number, so "1.5" is not read as 15
    // or 1.5 under a ',' mark.
    std::string read(text);
    if (read.find('.') != std::string::npos)
        return std::nullopt;
    std::replace(read.begin(), read.end(), marks.decimal, '.');
    return core::Decimal::parse(read);
}

std::optional<std::string> formatNumber(const core::Decimal& value, std::string_view modelText,
                                        NumericCharacters marks) {
    const std::optional<NumberModel> parsed = parseModel(modelText, marks);
    if (!parsed)
        return std::nullopt;
    const NumberModel& m = *parsed;
    const int fractionDigits = static_cast<int>(m.fractionPart.size());
    // Rounding first makes the value's digits end within the model's fraction slots.
    const core::Decimal rounded = value.rounded(fractionDigits);
    const bool negative = rounded.isNegative();
    // Zero gets an empty Digits with point 0, which leaves the whole part empty.
    const Digits d = rounded.isZero() ? Digits{} : digitsOf(negative ? -rounded : rounded);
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
    const size_t integerSlots =
        static_cast<size_t>(std::count_if(m.integerPart.begin(), m.integerPart.end(), isDigitSlot));
    // The extra character covers the sign position that a fitting number also takes.
    if (whole.size() > integerSlots)
        return std::string(m.width + 1, '#');
    // Zero with no fraction slots still prints "0" when the model has any integer slot.
    if (whole.empty() && fractionDigits == 0 && integerSlots > 0)
        whole = "0";

    // Fill the integer positions from the right; zero-fill starts at the first '0' of the model.
    const size_t zeroFrom = m.integerPart.find('0');
    std::string integer(m.integerPart.size(), ' ');
    size_t digitIndex = whole.size();
    size_t firstShown = m.integerPart.size();
    // Tracks the leftmost filled slot, so separators to its left stay blank. For 5 with "9,999",
    // only the last slot is filled and the comma is not shown.
    for (size_t i = m.integerPart.size(); i-- > 0;) {
        if (!isDigitSlot(m.integerPart[i]))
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
        if (!isDigitSlot(m.integerPart[i]))
            integer[i] = m.integerPart[i];
    }
    // The sign, or a space for a positive number, goes just before the first shown digit.
    std::string text =
        integer.substr(0, firstShown) + (negative ? "-" : " ") + integer.substr(firstShown);
    if (m.hasPoint)
        text += m.point + fraction;
    if (!m.fillMode)
        return text;
    // Trailing zeros are dropped only over '9' fraction slots, stopping at the first '0' slot or
    // nonzero digit. For 1.50 with "FM9.99", " 1.50" becomes " 1.5" and then "1.5".
    if (m.hasPoint) {
        size_t keep = text.size();
        for (size_t i = m.fractionPart.size(); i-- > 0 && m.fractionPart[i] == '9';) {
            if (text[keep - 1] != '0')
                break;
            --keep;
        }
        text.resize(keep);
    }
    // FM also strips leading blanks, and an all-blank text gives an empty string.
    const size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : text.substr(start);
}

}  // namespace db::oracle
