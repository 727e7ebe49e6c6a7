#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/xls/worksheet.h"

namespace xls {

// One sheet of a saved file: the header rows of its worksheet, when it continues one, then a
// run of the worksheet's rows.
struct SheetPage {
    const Worksheet* worksheet;
    std::u16string name;
    std::uint32_t repeatedHeaderRows;
    std::uint32_t firstRow;
    std::uint32_t endRow;

    std::uint32_t rowCount() const { return repeatedHeaderRows + (endRow - firstRow); }
    // The cells shown on this sheet's row `row`.
    const std::vector<Cell>& cells(std::uint32_t row) const {
        return worksheet->row(row < repeatedHeaderRows ? row
                                                       : firstRow + (row - repeatedHeaderRows));
    }
};

// The sheets a file format holding `rowsPerSheet` rows a sheet writes the worksheets on: a
// worksheet with more rows goes on continuation sheets, "Name (2)" and on, each starting with
// its header rows repeated. Raises xls::Error when there is no worksheet, when the header rows
// fill a whole sheet, or when two sheets would have names that clash.
std::vector<SheetPage> planSheets(const std::vector<std::unique_ptr<Worksheet>>& worksheets,
                                  std::uint32_t rowsPerSheet);

}  // namespace xls
