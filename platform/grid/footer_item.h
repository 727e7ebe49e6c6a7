#pragma once

#include <string>

namespace grid {

enum class SummaryKind { Sum, Count };

// A summary shown in a view's footer: under its column, or nowhere when bound to none.
struct FooterItem {
    SummaryKind kind = SummaryKind::Sum;
    std::string columnName;  // empty: bound to no column, shows nothing
    std::string format;      // display format of the value, e.g. ",0.00" or "Total:,0"
};

}  // namespace grid
