#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/errors.h"

namespace core {

// A result outside what a number can hold (1e126 and beyond), or infinity.
class NumericOverflow : public Error {
  public:
    NumericOverflow() : Error("numeric overflow") {}
};

class DivisionByZero : public Error {
  public:
    DivisionByZero() : Error("divisor is equal to zero") {}
};

// An exact decimal number as Oracle's NUMBER keeps it: up to 38 significant digits, from
// 1e-130 to below 1e126. Sums, differences and products are exact and then rounded to 38
// digits, half away from zero; a quotient is rounded the same way. Magnitudes below 1e-130
// become 0; at 1e126 and beyond every operation raises NumericOverflow.
class Decimal {
  public:
    static constexpr int kPrecision = 38;

    Decimal() = default;  // zero
    explicit Decimal(std::int64_t whole);

    // The decimal a double stands for: the shortest text that reads back as the same double,
    // so the double nearest 12.75 is 12.75 and the one nearest 0.1 is 0.1. Raises
    // NumericOverflow for infinity and NaN.
    static Decimal fromDouble(double value);
    // Plain or exponent notation, an optional sign, blanks around: "12.5", "-.5", "1E-3".
    // nullopt when the text is no number; NumericOverflow when it is too large.
    static std::optional<Decimal> parse(std::string_view text);

    // The double nearest to the value.
    double toDouble() const;
    // Whether toDouble() keeps the value: the double's shortest text is this decimal.
    bool fitsDouble() const;
    // The value when it is whole and fits.
    std::optional<std::int64_t> toInt64() const;
    // Plain notation with a leading zero ("-0.5", "508.73", "1000") while that needs at most
    // 40 digits, else one digit before the point and an exponent ("1.5E+45", "2E-50").
    std::string toString() const;

    bool isZero() const { return magnitude_ == 0; }
    bool isNegative() const { return negative_; }

    Decimal operator-() const;
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    // Raises DivisionByZero when b is 0.
    friend Decimal operator/(const Decimal& a, const Decimal& b);

    // Rounded half away from zero at `places` decimals (negative: left of the point).
    Decimal rounded(int places) const;
    // Cut at `places` decimals, toward zero.
    Decimal truncated(int places) const;
    // a - b * TRUNC(a / b), exactly: the sign follows a. Raises DivisionByZero when b is 0.
    Decimal remainder(const Decimal& divisor) const;

    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) = default;

  private:
    __extension__ using Magnitude = unsigned __int128;

    // From members that already keep the invariant below; normalized makes them so.
    Decimal(bool negative, Magnitude magnitude, int exponent);

    // Rounds a magnitude of any number of digits that fit to 38, drops trailing zeros and
    // checks the range.
    static Decimal normalized(bool negative, Magnitude magnitude, int exponent);
    // The power of ten of the leading digit: 2 for 508.73.
    int leadingExponent() const;
    // Whether the members keep the invariant below.
    bool isNormal() const;
    static Decimal sum(const Decimal& a, const Decimal& b, bool subtract);
    // The value at `places` decimals, rounded half away from zero or cut toward zero.
    Decimal cut(int places, bool rounding) const;

    friend class WideDecimal;

    // value = (negative ? -1 : 1) * magnitude * 10^exponent; magnitude has no trailing zero,
    // and zero is (false, 0, 0), so equal values compare equal member by member.
    bool negative_ = false;
    Magnitude magnitude_ = 0;
    int exponent_ = 0;
};

}  // namespace core
