#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/core/date_time.h"

namespace core {

// A nullable value as the database returns it: null, a whole number, a floating-point number,
// a text or a date-time.
class Variant {
  public:
    enum class Type { Null, Integer, Float, String, DateTime };

    Variant() = default;
    Variant(std::int64_t v) : value_(v) {}
    Variant(int v) : value_(static_cast<std::int64_t>(v)) {}
    Variant(double v) : value_(v) {}
    Variant(std::string v) : value_(std::move(v)) {}
    Variant(const char* v) : value_(std::string(v)) {}
    Variant(DateTime v) : value_(v) {}

    static Variant null() { return {}; }

    Type type() const { return static_cast<Type>(value_.index()); }
    bool isNull() const { return type() == Type::Null; }

    // Conversions raise ConversionError where there is no sensible value (null or non-numeric
    // text to a number). Text is read with the process decimal separator.
    double toDouble() const;
    std::int64_t toInt64() const;
    DateTime toDateTime() const;
    // Null gives empty text, a whole number its digits without decimals, a date-time the short
    // date format (with the time when it has one).
    std::string toString() const;

    const std::int64_t* asInteger() const { return std::get_if<std::int64_t>(&value_); }
    const double* asFloat() const { return std::get_if<double>(&value_); }
    const std::string* asText() const { return std::get_if<std::string>(&value_); }
    const DateTime* asDateTime() const { return std::get_if<DateTime>(&value_); }

    friend bool operator==(const Variant&, const Variant&) = default;

  private:
    std::variant<std::monostate, std::int64_t, double, std::string, DateTime> value_;
};

const char* typeName(Variant::Type type);

}  // namespace core
