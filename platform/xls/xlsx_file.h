#pragma once

#include <filesystem>

#include "platform/xls/workbook.h"

namespace xls {

// Writes `book` as an Office Open XML workbook (.xlsx) holding the same cells as Workbook::save
// writes to the binary file, with the same styles and column widths. An .xlsx sheet holds
// 1,048,576 rows; a worksheet with more continues on further sheets as in the binary file.
// Written through a temporary file in the same folder like Workbook::save: a failure raises
// xls::Error and leaves no partial file and an existing file at `path` untouched.
void saveAsXlsx(const Workbook& book, const std::filesystem::path& path);

}  // namespace xls
