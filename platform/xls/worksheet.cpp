#include "platform/xls/worksheet.h"

#include <algorithm>
#include <cmath>

#include "platform/xls/error.h"
#include "platform/xls/excel_date.h"
#include "platform/xls/shared_strings.h"

namespace xls {
namespace {

void checkRow(std::uint32_t row) {
    if (row >= Worksheet::kMaxRows) {
        throw Error("a linha " + std::to_string(row + 1) + " passa das " +
                    std::to_string(Worksheet::kMaxRows) + " linhas que uma planilha comporta");
    }
}

void checkColumn(std::uint32_t column) {
    if (column >= Worksheet::kMaxColumns) {
        throw Error("a coluna " + std::to_string(column + 1) +
                    " passa das 256 colunas de uma planilha do Excel 97-2003");
    }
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
        throw Error("célula " + std::to_string(row + 1) + "," + std::to_string(column + 1) +
                    ": uma célula numérica precisa de um número finito");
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
    const std::optional<double> serial = excelSerial(value);
    if (!serial) {
        throw Error("a data " + value.toSortable() +
                    " está fora das datas que o Excel guarda (de 1900 a 9999)");
    }
    setNumber(row, column, *serial, style);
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
        throw Error("a largura de coluna " + std::to_string(characters) +
                    " está fora de 0 a 255 caracteres");
    }
    columnWidths_[static_cast<std::uint16_t>(column)] =
        static_cast<std::uint16_t>(std::lround(characters * 256));
}

}  // namespace xls
