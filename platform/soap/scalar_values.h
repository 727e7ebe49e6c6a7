#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/date_time.h"

namespace soap {

// An xs:decimal kept as its exact text, so that no digit is lost between the caller and the
// wire (a double cannot hold every decimal the services send).
class Decimal {
  public:
    Decimal() : text_("0") {}

    // nullopt when the text is not an xs:decimal ("-12.50", "3", ".5").
    static std::optional<Decimal> parse(std::string_view text);
    static Decimal fromDouble(double value);

    const std::string& text() const { return text_; }
    double toDouble() const;

    friend bool operator==(const Decimal&, const Decimal&) = default;

  private:
    explicit Decimal(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

// An xs:dateTime: the date and time as written, and the zone offset when the text had one.
// `time` holds the instant to the millisecond; the digits of the second's fraction beyond the
// millisecond (many services write seven) are kept as written, so that no precision is lost
// between the wire and the caller.
struct XsDateTime {
    core::DateTime time;
    std::optional<int> offsetMinutes;  // Z is 0
    std::string finerDigits;           // "4567" of ".1234567", without trailing zeros

    // nullopt when the text is not an xs:dateTime ("2024-05-01T13:45:00", "...-03:00", "...Z",
    // "...T24:00:00" for the first instant of the next day, "-0044-03-15T..." before year 1)
    // or lies outside the years a date-time holds (-32767 to 32767).
    static std::optional<XsDateTime> parse(std::string_view text);
    std::string text() const;

    friend bool operator==(const XsDateTime&, const XsDateTime&) = default;
};

// An xs:base64Binary value, such as the stream body of an uploaded file: the raw bytes.
struct Bytes {
    std::string data;

    // nullopt when the text is not base64 (white space between the groups is allowed).
    static std::optional<Bytes> parse(std::string_view text);
    std::string text() const;  // base64, without line breaks

    friend bool operator==(const Bytes&, const Bytes&) = default;
};

// Wire text of scalar values and back. The parse functions return nullopt for text that is not
// a valid lexical form of the type (out of range included).
std::string formatBoolean(bool value);
std::optional<bool> parseBoolean(std::string_view text);
std::string formatDouble(double value);
std::optional<double> parseDouble(std::string_view text);
template <class Int>
std::optional<Int> parseInteger(std::string_view text);

}  // namespace soap
