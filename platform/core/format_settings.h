#pragma once

#include <string>

namespace core {

// The process-wide format settings that number and date texts are built with. They are read
// each time a text is formatted, so a change applies to everything formatted after it.
struct FormatSettings {
    char decimalSeparator = ',';
    char thousandSeparator = '.';
    std::string shortDateFormat = "dd/mm/yyyy";
};

FormatSettings& formatSettings();

}  // namespace core
