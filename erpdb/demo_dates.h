#pragma once

#include <filesystem>
#include <string>

#include "platform/core/date_time.h"

namespace erpdb {

// Moves every date of the demo's orders (emission, invoicing, delivery, packing list, invoices,
// call history) by the same whole number of days, so that the latest invoicing day becomes
// `day`. A demo database created today then has orders on the order query's first screen,
// which opens on today; the orders keep their spacing, so every case of the data stays.
void moveDemoOrdersTo(const std::filesystem::path& folder, core::DateTime day);

// The same for a demo on a PostgreSQL server, through an administrator's URI.
void moveServerDemoOrdersTo(const std::string& adminUri, core::DateTime day);

}  // namespace erpdb
