#pragma once

#include <string>
#include <string_view>

namespace soap {

// A value that a deployment may configure, such as a provider's service namespace: the text of
// environment variable `name`, or `fallback` when it is unset or empty. Read at each call.
std::string configuredText(const char* name, std::string_view fallback);

}  // namespace soap
