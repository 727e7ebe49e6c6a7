#pragma once

#include <random>

#include "erpdb/demo_database.h"
#include "erpdb/demo_writer.h"

namespace erpdb {

// 50,000 orders of companies 1 to 3 with 250,000 lines, emitted over 2026, for 20,000 clients,
// each count `scale` times.
DemoSummary writeLargeOrders(DemoWriter& writer, std::mt19937_64& random, long long scale);

}  // namespace erpdb
