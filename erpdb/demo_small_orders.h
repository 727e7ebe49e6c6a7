#pragma once

#include "erpdb/demo_database.h"
#include "erpdb/demo_writer.h"

namespace erpdb {

// The orders of the small demo database. Company 1, November 2026, holds one order per path
// of the order query (numbers 1001 to 1034, each documented where it is built); companies 2,
// 3 and 100 hold a few ordinary orders.
DemoSummary writeSmallOrders(DemoWriter& writer);

}  // namespace erpdb
