#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/decimal.h"

namespace db::oracle {

// A session's NLS_NUMERIC_CHARACTERS: the decimal mark and the group mark.
struct NumericCharacters {
    char decimal = '.';
    char group = ',';
};

// NLS_NUMERIC_CHARACTERS as a session sets it: two different characters that are neither
// digits nor signs; nullopt for anything else.
std::optional<NumericCharacters> numericCharactersOf(std::string_view setting);

// How Oracle writes a number as text without a format: no trailing zeros, no leading zero
// before the decimal mark (0.5 gives ".5").
std::string numberText(const core::Decimal& value, NumericCharacters marks = {});

// Text read as a number with the session's decimal mark; nullopt when it is no number. Raises
// core::NumericOverflow when it is too large.
std::optional<core::Decimal> parseNumber(std::string_view text, NumericCharacters marks);

// TO_CHAR(number, model) for the models made of 0, 9, the separators "," "." "G" "D" and the
// prefix FM, rounding half away from zero: G and D are the session's marks, "," and "." stand
// as they are. A number that does not fit prints "#" over the whole width, as Oracle does.
// nullopt when the model holds anything else.
std::optional<std::string> formatNumber(const core::Decimal& value, std::string_view model,
                                        NumericCharacters marks = {});

}  // namespace db::oracle
