#include "platform/core/format_settings.h"

namespace core {

FormatSettings& formatSettings() {
    static FormatSettings settings;
    return settings;
}

std::string defaultDateTimePattern(DateTime value) {
    const std::string& date = formatSettings().shortDateFormat;
    return value.days() == value.datePart().days() ? date : date + " hh:nn:ss";
}

}  // namespace core
