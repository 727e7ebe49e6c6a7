#pragma once

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "tests/platform/db/temp_database.h"

namespace grid_bench {

constexpr int kOrders = 50'000;
constexpr int kLinesPerOrder = 5;

// 50,000 order rows with the fields of the order query's order view and 250,000 lines with
// those of its line view, in a scratch database, both lists open. The lines come in key order,
// not grouped by order, as the line list gives them.
struct LargeOrderData {
    LargeOrderData();

    db::testing::TempDatabase temp;
    db::Database database{"LargeOrders"};
    db::Query orders{"LargeOrders"};
    db::Query lines{"LargeOrders"};
};

}  // namespace grid_bench
