#pragma once

#include <memory>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "tests/platform/db/temp_database.h"

namespace grid {
class Grid;
}

namespace grid::testing {

// Five orders of three clients with their lines (order 4 has none), opened as a master and a
// detail query on the database "GridDb".
struct OrderFixture {
    OrderFixture();

    db::testing::TempDatabase temp;
    db::Database database{"GridDb"};
    db::Query orders{"GridDb"};
    db::Query lines{"GridDb"};
};

// The orders as a grid's master view (number, client link, value, check box; footer sum of the
// value) with their lines as the detail view (product, quantity; footer sum), both open.
void configureOrderGrid(Grid& grid, OrderFixture& f);

}  // namespace grid::testing
