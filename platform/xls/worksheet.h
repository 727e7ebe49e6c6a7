#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/xls/cell_style.h"

namespace xls {

class SharedStringTable;

enum class CellKind : std::uint8_t { Number, Text, Boolean, Blank };

// One cell as the workbook stream writes it: a number (dates included), an index into the
// shared string table, a boolean or nothing, with its cell format.
struct Cell {
    std::uint16_t column = 0;
    StyleId style;
    CellKind kind = CellKind::Blank;
    union {
        double number = 0;
        std::uint32_t textIndex;
        bool boolean;
    };
};

// A worksheet of typed cells. Rows and columns count from 0. A sheet may hold more rows than
// one BIFF8 sheet does (65,536): the rows beyond go on continuation sheets when the workbook is
// saved, each starting with the header rows (setHeaderRowCount) repeated.
// Worksheets are made by Workbook::addWorksheet and live as long as their workbook.
class Worksheet {
  public:
    // A BIFF8 sheet has 256 columns.
    static constexpr std::uint32_t kMaxColumns = 256;
    // Rows a worksheet holds, continuation sheets included: 256 sheets' worth.
    static constexpr std::uint32_t kMaxRows = 256 * 65536;

    Worksheet(std::string name, SharedStringTable& strings, StyleId dateStyle);

    const std::string& name() const { return name_; }

    // Setting a cell that is already set replaces it. A cell outside the 256 columns or the
    // kMaxRows rows raises xls::Error, as do a number that is not finite and text that is not valid
    // UTF-8.
    void setNumber(std::uint32_t row, std::uint32_t column, double value, StyleId style = {});
    void setText(std::uint32_t row, std::uint32_t column, std::string_view utf8,
                 StyleId style = {});
    // A date-time is stored as Excel's serial number; `style` must carry a date format, the
    // default one being the workbook's short date format. A date Excel cannot hold (see
    // excelSerial) raises xls::Error.
    void setDate(std::uint32_t row, std::uint32_t column, core::DateTime value, StyleId style);
    void setDate(std::uint32_t row, std::uint32_t column, core::DateTime value);
    void setBoolean(std::uint32_t row, std::uint32_t column, bool value, StyleId style = {});
    // An empty cell that still shows its style (a border, a bold footer gap).
    void setBlank(std::uint32_t row, std::uint32_t column, StyleId style);

    // Width in characters of the default font's digit, 0 to 255.
    void setColumnWidth(std::uint32_t column, double characters);
    // Rows at the top repeated on every continuation sheet.
    void setHeaderRowCount(std::uint32_t rows) { headerRowCount_ = rows; }

    std::uint32_t rowCount() const { return static_cast<std::uint32_t>(rows_.size()); }
    std::uint32_t headerRowCount() const { return headerRowCount_; }
    // Cells of a row sorted by column; empty for rows never set.
    const std::vector<Cell>& row(std::uint32_t index) const { return rows_[index]; }
    // Column widths in 1/256 of a character, by column.
    const std::map<std::uint16_t, std::uint16_t>& columnWidths() const { return columnWidths_; }

  private:
    Cell& cellAt(std::uint32_t row, std::uint32_t column);

    std::string name_;
    SharedStringTable& strings_;
    StyleId dateStyle_;
    std::vector<std::vector<Cell>> rows_;
    std::map<std::uint16_t, std::uint16_t> columnWidths_;
    std::uint32_t headerRowCount_ = 0;
};

}  // namespace xls
