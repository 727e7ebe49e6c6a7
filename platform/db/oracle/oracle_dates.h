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

// What TO_DATE makes of a text: the date, or the error Oracle raises for it (ORA-01861 for text
// that does not match the model, ORA-01839, ORA-01847 and their kin for a field out of range).
struct ParsedDate {
    std::optional<core::DateTime> date;
    const char* error = nullptr;
};

// TO_DATE(text, model) for the numeric elements of formatDate.
ParsedDate parseDate(std::string_view text, std::string_view model);

// The days of a month of the proleptic Gregorian calendar.
int daysInMonth(int year, int month);

}  // namespace db::oracle
