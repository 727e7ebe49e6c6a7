/*
 * Parses and formats the text forms of SOAP scalar values: base64 bytes through OpenSSL, decimals
 * kept as checked text, and xs:dateTime values split into a core::DateTime, an optional zone
 * offset and sub-millisecond digits. Booleans, doubles and integers are handled too. The parsers
 * return nullopt rather than throwing on text they refuse.
 */
#include "platform/soap/scalar_values.h"

#include <openssl/evp.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace soap {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads exactly `count` digits at `pos`.
std::optional<int> digitsAt(std::string_view text, std::size_t pos, std::size_t count) {
    // The bounds check comes first, so callers may probe past the end and get nullopt; two digits
    // at "07" give 7.
    if (pos + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (!isDigit(text[i]))
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool isValidCivil(const core::CivilTime& t) {
    static constexpr int kDaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > kDaysInMonth[t.month - 1]) {
        return false;
    }
    const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
    if (t.month == 2 && t.day == 29 && !leap)
        return false;
    // Hour 24 and second 60 are refused; XsDateTime::parse turns its one allowed 24:00:00 into
    // hour 0 before calling this.
    return t.hour <= 23 && t.minute <= 59 && t.second <= 59;
}

}  // namespace

std::optional<Bytes> Bytes::parse(std::string_view text) {
    std::string compact;
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            compact += c;
    }
    // Padding may only close the text, in its last one or two places.
    const std::size_t padded = compact.find('=');
    // A '=' may only stand in the last two places with nothing but '=' after it; one three places
    // from the end is refused.
    const bool paddingAtEnd = padded == std::string::npos ||
                              (padded + 2 >= compact.size() &&
                               compact.find_first_not_of('=', padded) == std::string::npos);
    if (compact.size() % 4 != 0 || !paddingAtEnd)
        return std::nullopt;
    std::string decoded(compact.size() / 4 * 3, '\0');
    // Four characters decode to at most three bytes; EVP_DecodeBlock returns -1 for characters
    // outside the base64 alphabet.
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(decoded.data()),
                                       reinterpret_cast<const unsigned char*>(compact.data()),
                                       static_cast<int>(compact.size()));
    if (length < 0)
        return std::nullopt;
    // The decoder counts padding as zero bytes.
    std::size_t padding = 0;
    // Eight characters ending in "==" decode to six bytes, two of them for padding, leaving four.
    for (auto it = compact.rbegin(); it != compact.rend() && *it == '='; ++it)
        ++padding;
    decoded.resize(static_cast<std::size_t>(length) - padding);
    return Bytes{std::move(decoded)};
}

std::string Bytes::text() const {
    // Each three bytes or part of them become four characters, plus one for the NUL
    // EVP_EncodeBlock writes: 4 bytes give 8 characters in a 9-byte buffer.
    std::string encoded((data.size() + 2) / 3 * 4 + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                       reinterpret_cast<const unsigned char*>(data.data()),
                                       static_cast<int>(data.size()));
    encoded.resize(static_cast<std::size_t>(length));
    return encoded;
}

// An optional sign, digits, an optional point and more digits, at least one digit in all: "5.",
// ".5" and "-0.25" pass, "." and "1e3" do not.
std::optional<Decimal> Decimal::parse(std::string_view text) {
    text = trimmed(text);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0 || i != text.size())
        return std::nullopt;
    return Decimal(std::string(text));
}

Decimal Decimal::fromDouble(double value) {
    // Infinities and NaN give a default-constructed Decimal.
    if (!std::isfinite(value))
        return Decimal();
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string text(buffer, static_cast<std::size_t>(n));
    // Up to 15 significant digits, 0.1 giving "0.1"; when %g chooses an exponent the value is
    // written fixed with six decimals instead, 1e20 giving "100000000000000000000.000000".
    if (text.find_first_of("eE") != std::string::npos) {
        const int m = std::snprintf(buffer, sizeof buffer, "%.6f", value);
        text.assign(buffer, static_cast<std::size_t>(m));
    }
    return Decimal(std::move(text));
}

double Decimal::toDouble() const {
    double value = 0;
    // from_chars takes no leading '+', so it is skipped; on text it cannot read, from_chars leaves
    // value unchanged and 0 is returned.
    const char* begin = text_.data() + (text_.starts_with('+') ? 1 : 0);
    std::from_chars(begin, text_.data() + text_.size(), value);
    return value;
}

namespace {

// The year of an xs:dateTime: four digits or more (no leading zero then), "-" before years
// before the common era, no year zero. Returns the astronomical year (1 BCE is 0) and moves
// `pos` past it.
std::optional<int> parseYear(std::string_view text, std::size_t& pos) {
    // "-0044" gives count 4, year 44 and astronomical year -43; "12345" is accepted, "01234" and
    // "0000" are not.
    const bool beforeCommonEra = pos < text.size() && text[pos] == '-';
    const std::size_t first = beforeCommonEra ? pos + 1 : pos;
    std::size_t end = first;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    const std::size_t count = end - first;
    if (count < 4 || count > 5 || (count > 4 && text[first] == '0'))
        return std::nullopt;
    const int year = *digitsAt(text, first, count);
    if (year == 0 || year > 32767)
        return std::nullopt;
    pos = end;
    return beforeCommonEra ? 1 - year : year;
}

std::string yearText(int astronomicalYear) {
    char buffer[16];
    // The inverse of parseYear: 12 gives "0012", 0 gives "-0001", -43 gives "-0044".
    const int n = astronomicalYear > 0
                      ? std::snprintf(buffer, sizeof buffer, "%04d", astronomicalYear)
                      : std::snprintf(buffer, sizeof buffer, "-%04d", 1 - astronomicalYear);
    return std::string(buffer, static_cast<std::size_t>(n));
}

// "-MM-DDTHH:MM:SS" at `pos`, then an optional fraction; the fraction's first three digits go to
// the milliseconds, the others to `finerDigits`.
bool parseMonthToSecond(std::string_view text, std::size_t& pos, core::CivilTime& t,
                        std::string& finerDigits) {
    // Separators sit at 0, 3, 6, 9 and 12 of rest; they are read only after every digit pair was
    // found, which proves rest holds 15 characters.
    const std::string_view rest = text.substr(pos);
    const auto month = digitsAt(rest, 1, 2), day = digitsAt(rest, 4, 2),
               hour = digitsAt(rest, 7, 2), minute = digitsAt(rest, 10, 2),
               second = digitsAt(rest, 13, 2);
    if (!month || !day || !hour || !minute || !second || rest[0] != '-' || rest[3] != '-' ||
        rest[6] != 'T' || rest[9] != ':' || rest[12] != ':') {
        return false;
    }
    t.month = *month, t.day = *day, t.hour = *hour, t.minute = *minute, t.second = *second;
    pos += 15;
    if (pos == text.size() || text[pos] != '.')
        return true;
    const std::size_t first = ++pos;
    while (pos < text.size() && isDigit(text[pos]))
        ++pos;
    if (pos == first)
        return false;
    const std::string_view digits = text.substr(first, pos - first);
    // Digits weigh 100, 10 and 1: ".5" gives 500 ms; ".1234500" gives 123 ms and finer digits
    // "45", trailing zeros dropped; ".1230" leaves none.
    int scale = 100;
    for (std::size_t i = 0; i < digits.size() && i < 3; ++i, scale /= 10)
        t.millisecond += (digits[i] - '0') * scale;
    if (digits.size() > 3) {
        const std::string_view finer = digits.substr(3);
        finerDigits.assign(finer.substr(0, finer.find_last_not_of('0') + 1));
    }
    return true;
}

// "Z" or "+HH:MM"/"-HH:MM" up to fourteen hours, or nothing, from `pos` to the end.
bool parseZone(std::string_view text, std::size_t pos, std::optional<int>& offsetMinutes) {
    if (pos == text.size())
        return true;
    if (text[pos] == 'Z' && pos + 1 == text.size()) {
        offsetMinutes = 0;
        return true;
    }
    // The digit pairs are checked before text[pos + 3] is read: "+05:30" gives 330, "-05:30" gives
    // -330, "+14:01" is refused.
    const auto hours = digitsAt(text, pos + 1, 2), minutes = digitsAt(text, pos + 4, 2);
    if ((text[pos] != '+' && text[pos] != '-') || !hours || !minutes || text[pos + 3] != ':' ||
        pos + 6 != text.size() || *minutes > 59 || *hours * 60 + *minutes > 14 * 60) {
        return false;
    }
    const int offset = *hours * 60 + *minutes;
    offsetMinutes = text[pos] == '-' ? -offset : offset;
    return true;
}

}  // namespace

std::optional<XsDateTime> XsDateTime::parse(std::string_view text) {
    text = trimmed(text);
    std::size_t pos = 0;
    core::CivilTime t;
    XsDateTime result;
    const auto year = parseYear(text, pos);
    if (!year || !parseMonthToSecond(text, pos, t, result.finerDigits) ||
        !parseZone(text, pos, result.offsetMinutes)) {
        return std::nullopt;
    }
    t.year = *year;
    // 24:00:00 is the first instant of the next day, and only that instant.
    const bool endOfDay = t.hour == 24 && t.minute == 0 && t.second == 0 && t.millisecond == 0 &&
                          result.finerDigits.empty();
    if (endOfDay)
        t.hour = 0;
    // The last day of year 32767 cannot be followed, since the next year would be past parseYear's
    // range.
    if (!isValidCivil(t) || (endOfDay && t.year == 32767 && t.month == 12 && t.day == 31))
        return std::nullopt;
    result.time = core::DateTime::fromCivil(t);
    if (endOfDay)
        result.time = core::DateTime(result.time.days() + 1);
    return result;
}

std::string XsDateTime::text() const {
    const core::CivilTime t = time.toCivil();
    char buffer[64];
    int n = std::snprintf(buffer, sizeof buffer, "-%02d-%02dT%02d:%02d:%02d", t.month, t.day,
                          t.hour, t.minute, t.second);
    std::string result = yearText(t.year) + std::string(buffer, static_cast<std::size_t>(n));
    // A fraction is written only when there is one, always with three millisecond digits: ".5"
    // comes back as ".500".
    if (t.millisecond != 0 || !finerDigits.empty()) {
        n = std::snprintf(buffer, sizeof buffer, ".%03d", t.millisecond);
        result.append(buffer, static_cast<std::size_t>(n));
        result += finerDigits;
    }
    if (offsetMinutes) {
        if (*offsetMinutes == 0)
            return result + "Z";
        const int offset = *offsetMinutes < 0 ? -*offsetMinutes : *offsetMinutes;
        n = std::snprintf(buffer, sizeof buffer, "%c%02d:%02d", *offsetMinutes < 0 ? '-' : '+',
                          offset / 60, offset % 60);
        result.append(buffer, static_cast<std::size_t>(n));
    }
    return result;
}

std::string formatBoolean(bool value) {
    return value ? "true" : "false";
}

std::optional<bool> parseBoolean(std::string_view text) {
    text = trimmed(text);
    if (text == "true" || text == "1")
        return true;
    if (text == "false" || text == "0")
        return false;
    return std::nullopt;
}

std::string formatDouble(double value) {
    // XML Schema spells the special values NaN, INF and -INF; to_chars writes the shortest text
    // that reads back to the same double.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::optional<double> parseDouble(std::string_view text) {
    text = trimmed(text);
    if (text == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (text == "INF")
        return std::numeric_limits<double>::infinity();
    if (text == "-INF")
        return -std::numeric_limits<double>::infinity();
    if (text.starts_with('+'))
        text.remove_prefix(1);
    // Text starting with a letter, such as "inf" or "nan", never reaches from_chars; an
    // out-of-range value such as "1e400" sets an error and is refused.
    if (text.empty() || !(isDigit(text.front()) || text.front() == '-' || text.front() == '.')) {
        return std::nullopt;
    }
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

template <class Int>
std::optional<Int> parseInteger(std::string_view text) {
    text = trimmed(text);
    // '+' is removed for from_chars; values outside Int, such as "300" for uint8_t, and a '-' for
    // an unsigned type make from_chars fail, giving nullopt.
    if (text.starts_with('+'))
        text.remove_prefix(1);
    Int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The template is defined here, so these four types are the only ones other files can use it with.
template std::optional<std::int64_t> parseInteger<std::int64_t>(std::string_view);
template std::optional<std::int32_t> parseInteger<std::int32_t>(std::string_view);
template std::optional<std::int16_t> parseInteger<std::int16_t>(std::string_view);
template std::optional<std::uint8_t> parseInteger<std::uint8_t>(std::string_view);

}  // namespace soap
