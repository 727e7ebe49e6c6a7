#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace db::oracle {

// How Oracle writes a number as text without a format: no trailing zeros, no leading zero
// before the decimal point (0.5 gives ".5").
std::string numberText(double value);

// Rounds half away from zero at `decimals` places (negative: left of the point), on the
// decimal value the double stands for, so 2.675 rounds to 2.68 as Oracle's NUMBER does.
double roundDecimal(double value, int decimals);

// Drops the digits after `decimals` places.
double truncateDecimal(double value, int decimals);

// TO_CHAR(number, model) for the models made of 0, 9, the separators "," "." "G" "D" and the
// prefix FM. A number that does not fit prints "#" over the whole width, as Oracle does.
// nullopt when the model holds anything else.
std::optional<std::string> formatNumber(double value, std::string_view model);

// TO_NUMBER of text: blanks around, an optional sign, digits with "." as decimal point.
std::optional<double> parseNumber(std::string_view text);

}  // namespace db::oracle
