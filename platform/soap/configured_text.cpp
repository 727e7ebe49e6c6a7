/*
 * Returns the environment variable's text, treating an unset and an empty variable alike as the
 * fallback.
 */
#include "platform/soap/configured_text.h"

#include <cstdlib>

namespace soap {

std::string configuredText(const char* name, std::string_view fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::string(value) : std::string(fallback);
}

}  // namespace soap
