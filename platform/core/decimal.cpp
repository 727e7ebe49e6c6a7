#include "platform/core/decimal.h"

#include <gmp.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace core {
namespace {

__extension__ using Magnitude = unsigned __int128;

constexpr int kLargestExponent = 125;  // numbers stay below 1e126
constexpr int kSmallestExponent = -130;

constexpr std::array<Magnitude, Decimal::kPrecision + 1> kPowers = [] {
    std::array<Magnitude, Decimal::kPrecision + 1> powers{};
    powers[0] = 1;
    for (size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * 10;
    return powers;
}();

// Powers of ten that a double holds exactly.
constexpr std::array<double, 23> kDoublePowers = [] {
    std::array<double, 23> powers{};
    powers[0] = 1;
    for (size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * 10;
    return powers;
}();

constexpr Magnitude kLargestExactInDouble = Magnitude{1} << 53;

int digitCount(Magnitude m) {
    if (m <= std::numeric_limits<std::uint64_t>::max()) {
        // From the bit length: log10(2) is about 1233 / 4096, then one comparison settles it.
        const auto small = static_cast<std::uint64_t>(m);
        if (small == 0)
            return 0;
        const int bits = 64 - __builtin_clzll(small);
        const int estimate = (bits * 1233) >> 12;
        return estimate + (m >= kPowers[estimate] ? 1 : 0);
    }
    return static_cast<int>(std::upper_bound(kPowers.begin(), kPowers.end(), m) - kPowers.begin());
}

// Trailing zeros moved into the exponent; the common magnitudes fit 64 bits, where dividing
// is cheap.
void dropTrailingZeros(Magnitude& m, int& exponent) {
    if (m <= std::numeric_limits<std::uint64_t>::max()) {
        auto small = static_cast<std::uint64_t>(m);
        while (small % 10 == 0) {
            small /= 10;
            ++exponent;
        }
        m = small;
        return;
    }
    while (m % 10 == 0) {
        m /= 10;
        ++exponent;
    }
}

std::string digitsOf(Magnitude m) {
    constexpr std::uint64_t chunk = 10'000'000'000'000'000'000ULL;  // 10^19
    char buffer[48];
    char* end = buffer + sizeof buffer;
    if (m < chunk)
        return std::string(buffer, std::to_chars(buffer, end, static_cast<std::uint64_t>(m)).ptr);
    const std::string high = digitsOf(m / chunk);
    const auto low = static_cast<std::uint64_t>(m % chunk);
    std::string text(buffer, std::to_chars(buffer, end, low).ptr);
    return high + std::string(19 - text.size(), '0') + text;
}

// A quotient digit by digit while the remainder times ten still fits its type: `quotient`
// and `remainder` are the whole part of the division, `exponent` the quotient's power of ten.
template <typename Remainder>
Magnitude continuedQuotient(Magnitude quotient, Remainder remainder, Remainder divisor,
                            int& exponent) {
    const Magnitude full = kPowers[Decimal::kPrecision - 1];
    while (remainder != 0 && quotient < full) {
        remainder *= 10;
        quotient = quotient * 10 + remainder / divisor;
        remainder %= divisor;
        --exponent;
    }
    // Half away from zero needs only the first digit left out.
    if (remainder != 0 && remainder * 10 / divisor >= 5)
        ++quotient;
    return quotient;
}

}  // namespace

// The rare operations whose exact intermediate result outgrows 128 bits.
class WideDecimal {
  public:
    static Decimal sum(bool highNegative, const Decimal& high, bool lowNegative,
                       const Decimal& low) {
        Integer a(high.magnitude_);
        scale(a, high.exponent_ - low.exponent_);
        if (highNegative)
            mpz_neg(a.value, a.value);
        Integer b(low.magnitude_);
        if (lowNegative)
            mpz_neg(b.value, b.value);
        mpz_add(a.value, a.value, b.value);
        const bool negative = mpz_sgn(a.value) < 0;
        mpz_abs(a.value, a.value);
        return rounded(negative, a, low.exponent_);
    }

    static Decimal product(const Decimal& a, const Decimal& b) {
        Integer result(a.magnitude_);
        Integer factor(b.magnitude_);
        mpz_mul(result.value, result.value, factor.value);
        return rounded(a.negative_ != b.negative_, result, a.exponent_ + b.exponent_);
    }

    // Scales the dividend so that the quotient has a digit beyond the 38 kept.
    static Decimal quotient(const Decimal& a, const Decimal& b) {
        const int places = std::max(
            0, Decimal::kPrecision + 1 + digitCount(b.magnitude_) - digitCount(a.magnitude_));
        Integer dividend(a.magnitude_);
        scale(dividend, places);
        Integer divisor(b.magnitude_);
        mpz_tdiv_q(dividend.value, dividend.value, divisor.value);
        return rounded(a.negative_ != b.negative_, dividend, a.exponent_ - b.exponent_ - places);
    }

    static Decimal remainder(const Decimal& a, const Decimal& b) {
        const int exponent = std::min(a.exponent_, b.exponent_);
        Integer dividend(a.magnitude_);
        Integer divisor(b.magnitude_);
        scale(dividend, a.exponent_ - exponent);
        scale(divisor, b.exponent_ - exponent);
        mpz_tdiv_r(dividend.value, dividend.value, divisor.value);
        return rounded(a.negative_, dividend, exponent);
    }

  private:
    struct Integer {
        Integer() { mpz_init(value); }
        explicit Integer(Magnitude m) : Integer() {
            const std::uint64_t limbs[2] = {static_cast<std::uint64_t>(m),
                                            static_cast<std::uint64_t>(m >> 64)};
            mpz_import(value, 2, -1, sizeof(std::uint64_t), 0, 0, limbs);
        }
        Integer(const Integer&) = delete;
        Integer& operator=(const Integer&) = delete;
        ~Integer() { mpz_clear(value); }
        mpz_t value;
    };

    // Multiplies by 10^places.
    static void scale(Integer& m, int places) {
        Integer power;
        mpz_ui_pow_ui(power.value, 10, static_cast<unsigned long>(places));
        mpz_mul(m.value, m.value, power.value);
    }

    // A magnitude of any size rounded to 38 digits, half away from zero.
    static Decimal rounded(bool negative, Integer& m, int exponent) {
        if (mpz_sgn(m.value) == 0)
            return {};
        int digits = static_cast<int>(mpz_sizeinbase(m.value, 10));
        Integer power;
        mpz_ui_pow_ui(power.value, 10, static_cast<unsigned long>(digits - 1));
        if (mpz_cmp(m.value, power.value) < 0)
            --digits;  // sizeinbase may count one digit too many
        if (digits > Decimal::kPrecision) {
            const int drop = digits - Decimal::kPrecision;
            mpz_ui_pow_ui(power.value, 10, static_cast<unsigned long>(drop - 1));
            mpz_tdiv_q(m.value, m.value, power.value);
            const unsigned long firstDropped = mpz_tdiv_q_ui(m.value, m.value, 10);
            if (firstDropped >= 5)
                mpz_add_ui(m.value, m.value, 1);
            exponent += drop;
        }
        std::uint64_t limbs[2] = {0, 0};
        mpz_export(limbs, nullptr, -1, sizeof(std::uint64_t), 0, 0, m.value);
        const Magnitude magnitude = (Magnitude{limbs[1]} << 64) | limbs[0];
        return Decimal::normalized(negative, magnitude, exponent);
    }
};

Decimal::Decimal(bool negative, Magnitude magnitude, int exponent)
    : negative_(negative), magnitude_(magnitude), exponent_(exponent) {
    assert(isNormal());
}

Decimal::Decimal(std::int64_t whole) {
    const bool negative = whole < 0;
    // Negating in unsigned arithmetic keeps the smallest int64 representable.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(whole) : static_cast<std::uint64_t>(whole);
    *this = normalized(negative, magnitude, 0);
}

Decimal Decimal::normalized(bool negative, Magnitude magnitude, int exponent) {
    if (magnitude == 0)
        return {};
    int digits = digitCount(magnitude);
    if (digits > kPrecision) {
        const int drop = digits - kPrecision;
        const Magnitude scaled = magnitude / kPowers[drop - 1];
        magnitude = scaled / 10 + (scaled % 10 >= 5 ? 1 : 0);
        exponent += drop;
    }
    dropTrailingZeros(magnitude, exponent);
    digits = digitCount(magnitude);
    if (exponent + digits - 1 > kLargestExponent)
        throw NumericOverflow();
    if (exponent + digits - 1 < kSmallestExponent)
        return {};
    return Decimal(negative, magnitude, exponent);
}

int Decimal::leadingExponent() const {
    return exponent_ + digitCount(magnitude_) - 1;
}

bool Decimal::isNormal() const {
    if (magnitude_ == 0)
        return !negative_ && exponent_ == 0;
    const int leading = leadingExponent();
    return magnitude_ % 10 != 0 && digitCount(magnitude_) <= kPrecision &&
           leading >= kSmallestExponent && leading <= kLargestExponent;
}

Decimal Decimal::fromDouble(double value) {
    if (!std::isfinite(value))
        throw NumericOverflow();
    if (value == 0)
        return {};
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    // Fewest decimals first: the first scaling that gives a whole number of at most 15 digits
    // and divides back to the same double is the number as written, the only one of 15 digits
    // or fewer that reads as this double.
    if (magnitude < 1e15) {
        for (size_t k = 0; k < kDoublePowers.size(); ++k) {
            const double scaled = magnitude * kDoublePowers[k];
            if (scaled >= 1e15)
                break;
            if (scaled == std::floor(scaled) && scaled / kDoublePowers[k] == magnitude) {
                return normalized(negative, static_cast<std::uint64_t>(scaled),
                                  -static_cast<int>(k));
            }
        }
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
    Decimal d = *parse(std::string_view(buffer, result.ptr - buffer));
    // A magnitude below the smallest number is zero, which has no sign.
    d.negative_ = negative && !d.isZero();
    assert(d.isNormal());
    return d;
}

std::optional<Decimal> Decimal::parse(std::string_view text) {
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    Magnitude magnitude = 0;
    int kept = 0;
    int exponent = 0;
    int firstDropped = -1;
    bool anyDigit = false;
    bool afterPoint = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !afterPoint) {
            afterPoint = true;
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        anyDigit = true;
        const int digit = c - '0';
        if (kept < kPrecision && (kept > 0 || digit != 0)) {
            magnitude = magnitude * 10 + static_cast<unsigned>(digit);
            ++kept;
            exponent -= afterPoint ? 1 : 0;
        } else if (kept == kPrecision) {
            if (firstDropped < 0)
                firstDropped = digit;
            exponent += afterPoint ? 0 : 1;
        } else if (afterPoint) {
            --exponent;  // a leading zero after the point
        }
    }
    if (!anyDigit)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool negativeExponent = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            ++i;
        int written = 0;
        const auto result = std::from_chars(text.data() + i, text.data() + text.size(), written);
        if (result.ec == std::errc::result_out_of_range)
            written = std::numeric_limits<int>::max() / 2;
        else if (result.ec != std::errc() || result.ptr == text.data() + i)
            return std::nullopt;
        i = static_cast<size_t>(result.ptr - text.data());
        written = std::min(written, 100000);
        exponent += negativeExponent ? -written : written;
    }
    if (i != text.size())
        return std::nullopt;
    if (firstDropped >= 5)
        ++magnitude;
    return normalized(negative, magnitude, exponent);
}

double Decimal::toDouble() const {
    if (magnitude_ == 0)
        return 0;
    double value = 0;
    if (magnitude_ < kLargestExactInDouble && exponent_ >= -22 && exponent_ <= 22) {
        // Both operands are exact, so the one rounding of the division or product is the
        // nearest double.
        value = static_cast<double>(static_cast<std::uint64_t>(magnitude_));
        value =
            exponent_ < 0 ? value / kDoublePowers[-exponent_] : value * kDoublePowers[exponent_];
    } else {
        const std::string text = digitsOf(magnitude_) + "e" + std::to_string(exponent_);
        std::from_chars(text.data(), text.data() + text.size(), value);
    }
    return negative_ ? -value : value;
}

bool Decimal::fitsDouble() const {
    const int digits = digitCount(magnitude_);
    if (digits <= 15)
        return true;
    if (digits > 17)
        return false;
    return fromDouble(toDouble()) == *this;
}

std::optional<std::int64_t> Decimal::toInt64() const {
    if (exponent_ < 0 || leadingExponent() > 18)
        return std::nullopt;
    const Magnitude whole = magnitude_ * kPowers[exponent_];
    const Magnitude limit =
        Magnitude{static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())} +
        (negative_ ? 1 : 0);
    if (whole > limit)
        return std::nullopt;
    const auto bits = static_cast<std::uint64_t>(whole);
    return negative_ ? static_cast<std::int64_t>(0 - bits) : static_cast<std::int64_t>(bits);
}

std::string Decimal::toString() const {
    if (magnitude_ == 0)
        return "0";
    const std::string digits = digitsOf(magnitude_);
    const int count = static_cast<int>(digits.size());
    const int wholeDigits = count + exponent_;
    const int plainDigits = exponent_ >= 0 ? wholeDigits : std::max(count, -exponent_);
    std::string text = negative_ ? "-" : "";
    if (plainDigits <= 40) {
        if (exponent_ >= 0) {
            text += digits + std::string(exponent_, '0');
        } else if (wholeDigits > 0) {
            text += digits.substr(0, wholeDigits) + "." + digits.substr(wholeDigits);
        } else {
            text += "0." + std::string(-wholeDigits, '0') + digits;
        }
        return text;
    }
    text += digits.substr(0, 1);
    if (count > 1)
        text += "." + digits.substr(1);
    const int power = wholeDigits - 1;
    return text + (power < 0 ? "E-" : "E+") + std::to_string(std::abs(power));
}

Decimal Decimal::operator-() const {
    Decimal d = *this;
    d.negative_ = magnitude_ != 0 && !negative_;
    return d;
}

Decimal Decimal::sum(const Decimal& a, const Decimal& b, bool subtract) {
    const bool bNegative = b.negative_ != subtract && b.magnitude_ != 0;
    if (b.isZero())
        return a;
    if (a.isZero())
        return Decimal(bNegative, b.magnitude_, b.exponent_);
    // A term whose leading digit lies more than 39 places below the other's cannot reach the
    // 38 digits kept, not even as the half that rounds up.
    if (a.leadingExponent() - b.leadingExponent() > kPrecision + 1)
        return a;
    if (b.leadingExponent() - a.leadingExponent() > kPrecision + 1)
        return Decimal(bNegative, b.magnitude_, b.exponent_);
    const bool aHigh = a.exponent_ >= b.exponent_;
    const Decimal& high = aHigh ? a : b;
    const Decimal& low = aHigh ? b : a;
    const bool highNegative = aHigh ? a.negative_ : bNegative;
    const bool lowNegative = aHigh ? bNegative : a.negative_;
    const int shift = high.exponent_ - low.exponent_;
    Magnitude shifted = 0;
    if (shift <= kPrecision && !__builtin_mul_overflow(high.magnitude_, kPowers[shift], &shifted)) {
        if (highNegative == lowNegative) {
            Magnitude total = 0;
            if (!__builtin_add_overflow(shifted, low.magnitude_, &total))
                return normalized(highNegative, total, low.exponent_);
        } else if (shifted >= low.magnitude_) {
            return normalized(highNegative, shifted - low.magnitude_, low.exponent_);
        } else {
            return normalized(lowNegative, low.magnitude_ - shifted, low.exponent_);
        }
    }
    return WideDecimal::sum(highNegative, high, lowNegative, low);
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    return Decimal::sum(a, b, false);
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    return Decimal::sum(a, b, true);
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    if (a.isZero() || b.isZero())
        return {};
    Decimal::Magnitude product = 0;
    if (!__builtin_mul_overflow(a.magnitude_, b.magnitude_, &product))
        return Decimal::normalized(a.negative_ != b.negative_, product, a.exponent_ + b.exponent_);
    return WideDecimal::product(a, b);
}

Decimal operator/(const Decimal& a, const Decimal& b) {
    if (b.isZero())
        throw DivisionByZero();
    if (a.isZero())
        return {};
    const bool negative = a.negative_ != b.negative_;
    int exponent = a.exponent_ - b.exponent_;
    const Decimal::Magnitude divisor = b.magnitude_;
    if (divisor == 1)
        return Decimal::normalized(negative, a.magnitude_, exponent);
    if (divisor >= kPowers[Decimal::kPrecision - 1])
        return WideDecimal::quotient(a, b);
    const Decimal::Magnitude whole = a.magnitude_ / divisor;
    const Decimal::Magnitude rest = a.magnitude_ % divisor;
    Decimal::Magnitude quotient = 0;
    if (divisor < (Decimal::Magnitude{1} << 59)) {
        quotient = continuedQuotient<std::uint64_t>(whole, static_cast<std::uint64_t>(rest),
                                                    static_cast<std::uint64_t>(divisor), exponent);
    } else {
        quotient = continuedQuotient<Decimal::Magnitude>(whole, rest, divisor, exponent);
    }
    return Decimal::normalized(negative, quotient, exponent);
}

Decimal Decimal::cut(int places, bool rounding) const {
    places = std::clamp(places, -200, 200);
    const int drop = -places - exponent_;
    if (drop <= 0)
        return *this;
    if (drop > digitCount(magnitude_))
        return {};
    // Half away from zero needs only the first digit dropped.
    const Magnitude scaled = magnitude_ / kPowers[drop - 1];
    const bool up = rounding && scaled % 10 >= 5;
    return normalized(negative_, scaled / 10 + (up ? 1 : 0), -places);
}

Decimal Decimal::rounded(int places) const {
    return cut(places, true);
}

Decimal Decimal::truncated(int places) const {
    return cut(places, false);
}

Decimal Decimal::remainder(const Decimal& divisor) const {
    if (divisor.isZero())
        throw DivisionByZero();
    if (isZero() || leadingExponent() < divisor.leadingExponent())
        return *this;
    const int exponent = std::min(exponent_, divisor.exponent_);
    Magnitude dividend = 0;
    Magnitude by = 0;
    const int dividendShift = exponent_ - exponent;
    const int divisorShift = divisor.exponent_ - exponent;
    if (dividendShift <= kPrecision && divisorShift <= kPrecision &&
        !__builtin_mul_overflow(magnitude_, kPowers[dividendShift], &dividend) &&
        !__builtin_mul_overflow(divisor.magnitude_, kPowers[divisorShift], &by)) {
        return normalized(negative_, dividend % by, exponent);
    }
    return WideDecimal::remainder(*this, divisor);
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    auto signOf = [](const Decimal& d) { return d.isZero() ? 0 : (d.negative_ ? -1 : 1); };
    const int sign = signOf(a);
    if (sign != signOf(b))
        return sign <=> signOf(b);
    if (sign == 0)
        return std::strong_ordering::equal;
    std::strong_ordering magnitudeOrder = a.leadingExponent() <=> b.leadingExponent();
    if (magnitudeOrder == 0) {
        // Same leading place: aligned, both stay below 10^38.
        const int shift = a.exponent_ - b.exponent_;
        const Decimal::Magnitude left = shift > 0 ? a.magnitude_ * kPowers[shift] : a.magnitude_;
        const Decimal::Magnitude right = shift < 0 ? b.magnitude_ * kPowers[-shift] : b.magnitude_;
        magnitudeOrder = left <=> right;
    }
    return sign > 0 ? magnitudeOrder : 0 <=> magnitudeOrder;
}

}  // namespace core
