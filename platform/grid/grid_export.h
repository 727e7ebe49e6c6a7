#pragma once

#include <filesystem>
#include <string>

namespace grid {

class Grid;

// Writes the grid's master view to a binary Excel (.xls) file as the view shows it: a header
// row with the visible columns' captions, one row per shown row (group rows as their text,
// collapsed rows without their lines, an expanded record followed by its lines), and the
// footer row with the summaries. Numbers and dates are typed cells with the columns' formats.
// Raises xls::Error when the file cannot be written; no partial file is left.
void exportToXls(const Grid& grid, const std::filesystem::path& path,
                 const std::string& sheetName = "Plan1");

}  // namespace grid
