#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/decimal.h"

namespace db::oracle {

// How Oracle writes a number as text without a format: no trailing zeros, no leading zero
// before the decimal point (0.5 gives ".5").
std::string numberText(const core::Decimal& value);

// TO_CHAR(number, model) for the models made of 0, 9, the separators "," "." "G" "D" and the
// prefix FM, rounding half away from zero. A number that does not fit prints "#" over the
// whole width, as Oracle does. nullopt when the model holds anything else.
std::optional<std::string> formatNumber(const core::Decimal& value, std::string_view model);

}  // namespace db::oracle
