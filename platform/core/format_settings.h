#pragma once

#include <string>

#include "platform/core/date_time.h"

namespace core {

// The process-wide format settings that number and date texts are built with. They are read
// each time a text is formatted, so a change applies to everything formatted after it.
struct FormatSettings {
    char decimalSeparator = ',';
    char thousandSeparator = '.';
    std::string shortDateFormat = "dd/mm/yyyy";
};

FormatSettings& formatSettings();

// The pattern a date-time is shown with when nothing else is asked for: the short date, with
// the time of day after it when the value has one.
std::string defaultDateTimePattern(DateTime value);

}  // namespace core
