#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/decimal.h"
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
    size_t rowCount() const { return columnCount() == 0 ? 0 : cellCount_ / columnCount(); }
    std::int64_t rowsAffected() const { return rowsAffected_; }
    void setRowsAffected(std::int64_t n) { rowsAffected_ = n; }
    void setColumnType(size_t column, FieldType type) { columns_[column].type = type; }

    // Appending, one row after the other, the cells of each row in column order.
    void appendNull() { push(Cell{}); }
    void appendInteger(std::int64_t v);
    void appendReal(double v);
    void appendText(std::string_view v);
    // A number in decimal text ("-12.5", "1E+30"): a double when one holds it exactly, else its
    // exact decimal, which exactNumber gives and value() reads as the nearest double. Text
    // that is no decimal (NaN, Infinity) is read as a double.
    void appendNumberText(std::string_view v);

    bool isNull(size_t row, size_t column) const { return cell(row, column).kind == Kind::Null; }
    // The cell converted to its column's type; null stays null.
    core::Variant value(size_t row, size_t column) const;
    // The number exactly, for a cell that holds more digits than a double keeps; nullopt for
    // any other cell, whose value() is exact.
    std::optional<core::Decimal> exactNumber(size_t row, size_t column) const;

    // What the values of a column look like, for typing columns the database did not declare.
    FieldType inferType(size_t column) const;

  private:
    // Decimal: the digits of a number beyond a double, as text.
    enum class Kind : std::uint8_t { Null, Integer, Real, Text, Decimal };
    struct Cell {
        Kind kind = Kind::Null;
        std::uint32_t length = 0;
        union {
            std::int64_t integer;
            double real;
            const char* text;
        };
        Cell() : integer(0) {}
    };
    static_assert(sizeof(Cell) == 16);

    // Cells and texts live in blocks of 2 MiB backed by huge pages where the system offers
    // them: reading never moves what was read before, and a million-row result costs a few
    // hundred page faults instead of tens of thousands.
    static constexpr size_t kBlockSize = size_t{2} << 20;
    static constexpr size_t kCellBlockBits = 17;
    static constexpr size_t kCellsPerBlock = size_t{1} << kCellBlockBits;
    static_assert(kCellsPerBlock * 16 == kBlockSize);
    struct FreeBlock {
        void operator()(void* p) const;
    };
    using Block = std::unique_ptr<void, FreeBlock>;
    static Block allocateBlock(size_t size);

    void push(const Cell& c);
    const char* storeText(std::string_view text);
    void appendStored(Kind kind, std::string_view text);
    const Cell& cell(size_t row, size_t column) const {
        const size_t i = row * columnCount() + column;
        return static_cast<const Cell*>(
            cellBlocks_[i >> kCellBlockBits].get())[i & (kCellsPerBlock - 1)];
    }
    static std::string_view text(const Cell& c) { return {c.text, c.length}; }
    core::Variant rawValue(const Cell& c) const;

    std::vector<Column> columns_;
    std::vector<Block> cellBlocks_;
    size_t cellCount_ = 0;
    std::vector<Block> textBlocks_;
    size_t textBlockFree_ = 0;
    char* textCursor_ = nullptr;
    std::int64_t rowsAffected_ = 0;
};

}  // namespace db
