#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/date_time.h"

namespace db::oracle {

// The format Oracle uses for a date turned into text without a model (Brazilian settings).
inline constexpr std::string_view defaultDateModel = "DD/MM/RR";

// TO_CHAR(date, model) for the elements YYYY, RRRR, YY, RR, MM, MON, MONTH, DD, DY, HH24,
// HH, HH12, MI, SS, AM and PM, with punctuation and "quoted text" copied. Month and day names
// are Portuguese. nullopt when the model holds another element.
std::optional<std::string> formatDate(core::DateTime value, std::string_view model);

// TO_DATE(text, model) for the numeric elements of formatDate; nullopt when the text does
// not match the model.
std::optional<core::DateTime> parseDate(std::string_view text, std::string_view model);

}  // namespace db::oracle
