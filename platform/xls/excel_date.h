#pragma once

#include <optional>

#include "platform/core/date_time.h"

namespace xls {

// Excel's serial number for a date-time, or nullopt when Excel cannot hold it as a date: its
// dates run from 1 January 1900 to 31 December 9999.
std::optional<double> excelSerial(core::DateTime value);

}  // namespace xls
