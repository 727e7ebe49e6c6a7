#include "platform/xls/worksheet.h"

#include <algorithm>
#include <cmath>

#include "platform/xls/error.h"
#include "platform/xls/shared_strings.h"

namespace xls {
namespace {

void checkRow(std::uint32_t row) {
    if (row >= Worksheet::kMaxRows) {
        throw Error("row " + std::to_string(row + 1) + " is beyond the " +
                    std::to_string(Worksheet::kMaxRows) + " rows a worksheet holds");
    }
}

void checkColumn(std::uint32_t column) {
    if (column >= Worksheet::kMaxColumns) {
        throw Error("column " + std::to_string(column + 1) +
                    " is beyond the 256 columns of an Excel 97-2003 sheet");
    }
}

// Excel counts 1900 as a leap year, so its serial numbers run one ahead of the date-time's
// day count until the fictitious 29 February 1900.
constexpr double kExcelFirstOfMarch1900 = 61;

double excelSerial(core::DateTime value) {
    const double days = value.days();
    if (days < 0 || (days >= 1 && days < 2)) {
        throw Error("the date " + value.toSortable() + " is before 1900; Excel cannot store it");
    }
    return days >= 2 && days < kExcelFirstOfMarch1900 ? days - 1 : days;
}

}  // namespace

Worksheet::Worksheet(std::string name, SharedStringTable& strings, StyleId dateStyle)
    : name_(std::move(name)), strings_(strings), dateStyle_(dateStyle) {}

Cell& Worksheet::cellAt(std::uint32_t row, std::uint32_t column) {
    checkRow(row);
    checkColumn(column);
    if (row >= rows_.size()) {
        rows_.resize(std::size_t{row} + 1);
    }
    std::vector<Cell>& cells = rows_[row];
    // Rows tend to be as wide as the row before, so a new row takes that room at once.
    if (cells.capacity() == 0 && row > 0) {
        cells.reserve(rows_[row - 1].size());
    }
    Cell blank;
    blank.column = static_cast<std::uint16_t>(column);
    const std::uint16_t col = blank.column;
    if (cells.empty() || cells.back().column < col) {
        return cells.emplace_back(blank);
    }
    const auto at = std::lower_bound(cells.begin(), cells.end(), col,
                                     [](const Cell& c, std::uint16_t k) { return c.column < k; });
    if (at != cells.end() && at->column == col) {
        return *at;
    }
    return *cells.insert(at, blank);
}

void Worksheet::setNumber(std::uint32_t row, std::uint32_t column, double value, StyleId style) {
    if (!std::isfinite(value)) {
        throw Error("cell " + std::to_string(row + 1) + "," + std::to_string(column + 1) +
                    ": a number cell needs a finite value");
    }
    Cell& cell = cellAt(row, column);
    cell.style = style;
    cell.kind = CellKind::Number;
    cell.number = value;
}

void Worksheet::setText(std::uint32_t row, std::uint32_t column, std::string_view utf8,
                        StyleId style) {
    checkRow(row);
    checkColumn(column);
    const std::uint32_t index = strings_.intern(utf8);
    Cell& cell = cellAt(row, column);
    cell.style = style;
    cell.kind = CellKind::Text;
    cell.textIndex = index;
}

void Worksheet::setDate(std::uint32_t row, std::uint32_t column, core::DateTime value,
                        StyleId style) {
    setNumber(row, column, excelSerial(value), style);
}

void Worksheet::setDate(std::uint32_t row, std::uint32_t column, core::DateTime value) {
    setDate(row, column, value, dateStyle_);
}

void Worksheet::setBoolean(std::uint32_t row, std::uint32_t column, bool value, StyleId style) {
    Cell& cell = cellAt(row, column);
    cell.style = style;
    cell.kind = CellKind::Boolean;
    cell.boolean = value;
}

void Worksheet::setBlank(std::uint32_t row, std::uint32_t column, StyleId style) {
    Cell& cell = cellAt(row, column);
    cell.style = style;
    cell.kind = CellKind::Blank;
}

void Worksheet::setColumnWidth(std::uint32_t column, double characters) {
    checkColumn(column);
    if (!(characters >= 0 && characters <= 255)) {
        throw Error("column width " + std::to_string(characters) +
                    " is outside 0 to 255 characters");
    }
    columnWidths_[static_cast<std::uint16_t>(column)] =
        static_cast<std::uint16_t>(std::lround(characters * 256));
}

}  // namespace xls
