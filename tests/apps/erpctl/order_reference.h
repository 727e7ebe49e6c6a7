#pragma once

#include <string>
#include <vector>

#include "platform/core/date_time.h"
#include "tests/erpdb/demo_folder.h"

namespace erpctl_test {

// The columns of an order row and of a line row, in the order scripts receive them.
extern const std::vector<std::string> kOrderColumns;
extern const std::vector<std::string> kLineColumns;

// What erpctl orders is asked for, as its options.
struct OrderRequest {
    double company = 1;
    double client = 0;
    core::DateTime from = core::DateTime::fromDate(2026, 11, 1);
    core::DateTime to = core::DateTime::fromDate(2026, 11, 30);
    std::string kind = "F";

    // The options for the small demo database, without --lines or --format.
    std::vector<std::string> arguments() const;
};

// `args` of erpctl orders with the lines (--lines) or the orders listed in `format`.
std::vector<std::string> withOptions(std::vector<std::string> args, bool lines,
                                     const std::string& format);

// The order list and the line list of a request, read in-process from the small demo database.
struct OrderLists {
    std::vector<erpdb_test::Row> orders;
    std::vector<erpdb_test::Row> lines;
};
OrderLists readOrderLists(const OrderRequest& request);

// Checks a cell as CSV and the table show it against the value read in-process: empty for
// null, dates as YYYY-MM-DD HH:MM:SS, numbers with "." and no grouping.
void expectPlainCell(const std::string& cell, const core::Variant& value, const std::string& where);

}  // namespace erpctl_test
