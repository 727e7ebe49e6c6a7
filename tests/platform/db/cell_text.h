#pragma once

#include <string>

#include "platform/db/field.h"

namespace db::testing {

// A cell as tests compare it: "<null>", numbers in their shortest exact form with ".", dates
// "YYYY-MM-DD HH:MM:SS", text as it is.
std::string cellText(const Field& field);

}  // namespace db::testing
