#include "platform/xls/rk_number.h"

#include <bit>
#include <cmath>

namespace xls {
namespace {

constexpr std::uint32_t kDividedBy100 = 0x1;
constexpr std::uint32_t kInteger = 0x2;
constexpr std::int64_t kSmallestInteger = -(std::int64_t{1} << 29);
constexpr std::int64_t kLargestInteger = (std::int64_t{1} << 29) - 1;
// A double whose low 34 bits are zero keeps all it has in the RK's 30 bits.
constexpr std::uint64_t kDroppedBits = (std::uint64_t{1} << 34) - 1;

std::optional<std::uint32_t> asInteger(double value) {
    if (!(value >= static_cast<double>(kSmallestInteger) &&
          value <= static_cast<double>(kLargestInteger)) ||
        value != std::trunc(value)) {
        return std::nullopt;
    }
    const auto n = static_cast<std::int32_t>(value);
    return (static_cast<std::uint32_t>(n) << 2) | kInteger;
}

std::optional<std::uint32_t> asTruncatedDouble(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    if ((bits & kDroppedBits) != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(bits >> 32);
}

std::optional<std::uint32_t> hundredths(std::optional<std::uint32_t> rk) {
    return rk ? std::optional(*rk | kDividedBy100) : std::nullopt;
}

}  // namespace

std::optional<std::uint32_t> rkNumber(double value) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    // A form is taken only when it decodes to the very same bits: -0.0 is not the integer 0.
    // The forms are tried in turn: most numbers are found by one of the first.
    const auto exact = [value](std::optional<std::uint32_t> candidate) {
        return candidate && std::bit_cast<std::uint64_t>(rkValue(*candidate)) ==
                                std::bit_cast<std::uint64_t>(value);
    };
    if (const auto rk = asInteger(value); exact(rk)) {
        return rk;
    }
    if (const auto rk = asTruncatedDouble(value); exact(rk)) {
        return rk;
    }
    if (const auto rk = hundredths(asInteger(value * 100)); exact(rk)) {
        return rk;
    }
    if (const auto rk = hundredths(asTruncatedDouble(value * 100)); exact(rk)) {
        return rk;
    }
    return std::nullopt;
}

double rkValue(std::uint32_t rk) {
    const double number =
        (rk & kInteger)
            ? static_cast<double>(static_cast<std::int32_t>(rk) >> 2)
            : std::bit_cast<double>(static_cast<std::uint64_t>(rk & ~std::uint32_t{3}) << 32);
    return (rk & kDividedBy100) ? number / 100 : number;
}

}  // namespace xls
