#pragma once

#include <string>
#include <string_view>

namespace xls {

// Excel number format codes for this system's display formats, so that a cell shown as
// "1.234,50" on screen reads the same in the spreadsheet whatever Excel's locale.

// A number display format (see core::formatFloat: "0.00", ",0.000", "#,##0", "Total:,0",
// sections split by ';'): a ',' anywhere in a section turns grouping on, which Excel writes as
// "#,##0"; text other than digit placeholders is quoted. An empty format gives "General".
std::string numberFormatCode(std::string_view displayFormat);

// A date display format (see core::DateTime::format: "dd/mm/yyyy", "dd/mm/yyyy hh:nn:ss"):
// minutes "n"/"nn" become Excel's "m"/"mm", which Excel reads as minutes after an hour; other
// letters and quoted text are quoted. An empty format gives the short date format of
// core::formatSettings().
std::string dateFormatCode(std::string_view displayFormat);

}  // namespace xls
