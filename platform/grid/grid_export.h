#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace grid {

class Grid;

// A text longer than a spreadsheet cell holds, cut to its first 32,767 characters.
struct CutText {
    std::uint32_t row;       // the spreadsheet row, counted from 1 down the export
    std::string column;      // the column's caption; empty for a group row
    std::size_t characters;  // the whole text's length
};

// What an export had to change to fit the format.
struct XlsExportReport {
    std::vector<CutText> cutTexts;
};

enum class SheetFormat : std::uint8_t {
    Xls,   // Excel 97-2003 (BIFF8)
    Xlsx,  // Office Open XML
};

struct ExportChoice {
    SheetFormat format = SheetFormat::Xls;
    // Every group and record, expanded or not, each record followed by its lines.
    bool withLines = false;
    std::string sheetName = "Plan1";
};

// Writes the grid's master view to a spreadsheet file as the view shows it: a header row with
// the visible columns' captions, one row per shown row (group rows as their text, collapsed
// rows without their lines, an expanded record followed by its lines: their captions, the lines
// and their footer, one column in; with `withLines`, every row as if all were expanded), and
// the footer row with the summaries. Both formats hold the same cells. Numbers and dates are typed
// cells with the columns' formats, a date-time with a time of day in a format that shows it. No
// value stops the export: a date Excel cannot hold (before 1900, after 9999) and a number that is
// not finite are written as the text the grid shows; a text longer than a cell holds is cut and
// reported. Raises xls::Error when the file cannot be written; no partial file is left.
XlsExportReport exportGrid(const Grid& grid, const std::filesystem::path& path,
                           const ExportChoice& choice = {});

}  // namespace grid
