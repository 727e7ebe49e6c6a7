#include "platform/core/format_settings.h"

namespace core {

FormatSettings& formatSettings() {
    static FormatSettings settings;
    return settings;
}

}  // namespace core
