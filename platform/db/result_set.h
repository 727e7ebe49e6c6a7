#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/variant.h"

namespace db {

enum class FieldType { String, Integer, Float, DateTime };

const char* fieldTypeName(FieldType type);

// The rows of one statement, read completely. Cells are stored compactly (16 bytes each, text
// in one arena) because order lists of a year hold millions of them.
class ResultSet {
  public:
    struct Column {
        std::string name;
        FieldType type = FieldType::String;
    };

    explicit ResultSet(std::vector<Column> columns = {});

    const std::vector<Column>& columns() const { return columns_; }
    size_t columnCount() const { return columns_.size(); }
    size_t rowCount() const { return columnCount() == 0 ? 0 : cells_.size() / columnCount(); }
    std::int64_t rowsAffected() const { return rowsAffected_; }
    void setRowsAffected(std::int64_t n) { rowsAffected_ = n; }
    void setColumnType(size_t column, FieldType type) { columns_[column].type = type; }

    // Appending, one row after the other, the cells of each row in column order.
    void reserveRows(size_t rows) { cells_.reserve(rows * columnCount()); }
    void appendNull() { cells_.push_back(Cell{}); }
    void appendInteger(std::int64_t v);
    void appendReal(double v);
    void appendText(std::string_view v);

    bool isNull(size_t row, size_t column) const { return cell(row, column).kind == Kind::Null; }
    // The cell converted to its column's type; null stays null.
    core::Variant value(size_t row, size_t column) const;

    // What the values of a column look like, for typing columns the database did not declare.
    FieldType inferType(size_t column) const;

  private:
    enum class Kind : std::uint8_t { Null, Integer, Real, Text };
    struct Cell {
        Kind kind = Kind::Null;
        std::uint32_t length = 0;
        union {
            std::int64_t integer;
            double real;
            std::uint64_t offset;
        };
        Cell() : integer(0) {}
    };
    static_assert(sizeof(Cell) == 16);

    const Cell& cell(size_t row, size_t column) const {
        return cells_[row * columnCount() + column];
    }
    std::string_view text(const Cell& c) const { return {arena_.data() + c.offset, c.length}; }
    core::Variant rawValue(const Cell& c) const;

    std::vector<Column> columns_;
    std::vector<Cell> cells_;
    std::string arena_;
    std::int64_t rowsAffected_ = 0;
};

}  // namespace db
