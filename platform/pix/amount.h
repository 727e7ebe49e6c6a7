#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pix {

// Amounts inside the PIX objects: a whole number of ten-thousandths.
using Amount = std::int64_t;

// The widest amount read or converted: fourteen digits before the point.
constexpr int kMaxAmountDigits = 14;
constexpr Amount kMaxAmount = 999'999'999'999'999'999;

// Nearest ten-thousandth, ties to even; throws core::ConversionError for a value that is not
// a number or is wider than kMaxAmount.
Amount amountFromDouble(double value);
double amountToDouble(Amount amount);

// The API's decimal text: point separator, two decimals ("1234.50"); halves of a cent round
// away from zero.
std::string amountText(Amount amount);

// Reads the API's decimal text ("10", "10.5", "10.5000", at most kMaxAmountDigits before the
// point); throws core::ConversionError otherwise.
Amount parseAmountText(std::string_view text);

}  // namespace pix
