/*
 * Stores the rows of a result as 16-byte cells in row-major order, in blocks of kBlockSize, with
 * texts copied into separate arena blocks. Every block is allocated aligned to its size and
 * advised for huge pages. The append methods push one cell at a time, and cell() finds cell
 * row*columnCount+column by splitting that index into a block number and an offset. value()
 * converts a cell's stored kind to its column's declared type, exactNumber gives back the decimals
 * kept as text, and inferType scans a column to choose a type.
 */
#include "platform/db/result_set.h"

#include <sys/mman.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "platform/db/database_error.h"

namespace db {
namespace {

// The whole text must be a number: "12x" gives nullopt, and so does "+5", because from_chars
// accepts no leading plus sign.
std::optional<double> parseNumber(std::string_view text) {
    double v = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto res = std::from_chars(begin, end, v);
    if (res.ec != std::errc{} || res.ptr != end) {
        return std::nullopt;
    }
    return v;
}

// Every decimal of this many significant digits reads back from the nearest double.
constexpr size_t kDigitsADoubleHolds = 15;

// The digits of a decimal text from its first non-zero digit to its exponent.
size_t significantDigits(std::string_view text) {
    // Leading zeros, the sign and the point do not count, but zeros after the first non-zero digit
    // do: "0.00120" counts 1, 2 and 0, giving 3.
    size_t digits = 0;
    for (const char c : text) {
        if (c == 'e' || c == 'E')
            break;
        if (c >= '1' && c <= '9')
            ++digits;
        else if (c == '0' && digits > 0)
            ++digits;
    }
    return digits;
}

// Numbers become text the way the database writes them: whole numbers without decimals.
std::string numberText(double v) {
    char buf[64];
    // General format with 15 significant digits drops trailing zeros, so 2.0 becomes "2" and 0.1
    // becomes "0.1".
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return std::string(buf, res.ptr);
}

}  // namespace

const char* fieldTypeName(FieldType type) {
    switch (type) {
        case FieldType::String:
            return "String";
        case FieldType::Integer:
            return "Integer";
        case FieldType::Float:
            return "Float";
        case FieldType::DateTime:
            return "DateTime";
    }
    // Reached only by a value outside the enumerators.
    return "Unknown";
}

ResultSet::ResultSet(std::vector<Column> columns) : columns_(std::move(columns)) {}

void ResultSet::FreeBlock::operator()(void* p) const {
    std::free(p);
}

ResultSet::Block ResultSet::allocateBlock(size_t size) {
    // aligned_alloc needs a size that is a multiple of the alignment, so the size is rounded up: a
    // 3 MiB text gets a 4 MiB block.
    const size_t rounded = (size + kBlockSize - 1) / kBlockSize * kBlockSize;
    void* p = std::aligned_alloc(kBlockSize, rounded);
    if (!p) {
        throw std::bad_alloc();
    }
    // The advice's result is ignored; without huge pages the block still works as ordinary memory.
    madvise(p, rounded, MADV_HUGEPAGE);
    return Block(p);
}

void ResultSet::push(const Cell& c) {
    // The mask works because kCellsPerBlock is a power of two. Offset 0 means either no block
    // exists yet or the last one is full.
    const size_t offset = cellCount_ & (kCellsPerBlock - 1);
    if (offset == 0) {
        cellBlocks_.push_back(allocateBlock(kBlockSize));
    }
    // Cells in earlier blocks never move, so references returned by cell() stay valid while rows
    // are appended.
    static_cast<Cell*>(cellBlocks_.back().get())[offset] = c;
    ++cellCount_;
}

const char* ResultSet::storeText(std::string_view text) {
    // A text that does not fit in the rest of the current block starts a new block and leaves that
    // rest unused. A text larger than a block gets a block of its own, rounded up.
    if (text.size() > textBlockFree_) {
        const size_t size = std::max(kBlockSize, text.size());
        textBlocks_.push_back(allocateBlock(size));
        textCursor_ = static_cast<char*>(textBlocks_.back().get());
        textBlockFree_ = size;
    }
    char* stored = textCursor_;
    // Stored texts have no terminator; the cell keeps their length.
    std::memcpy(stored, text.data(), text.size());
    textCursor_ += text.size();
    textBlockFree_ -= text.size();
    return stored;
}

void ResultSet::appendInteger(std::int64_t v) {
    Cell c;
    c.kind = Kind::Integer;
    c.integer = v;
    push(c);
}

void ResultSet::appendReal(double v) {
    Cell c;
    c.kind = Kind::Real;
    c.real = v;
    push(c);
}

void ResultSet::appendText(std::string_view v) {
    appendStored(Kind::Text, v);
}

void ResultSet::appendStored(Kind kind, std::string_view v) {
    // The length field is 32 bits wide, so a longer text cannot be described by a cell.
    if (v.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw DatabaseError("A text value is too long to be read");
    }
    Cell c;
    c.kind = kind;
    c.length = static_cast<std::uint32_t>(v.size());
    // An empty text takes no arena space.
    c.text = v.empty() ? "" : storeText(v);
    push(c);
}

// Nearly every number has at most 15 significant digits, which a double always holds: only a
// longer one pays for reading it as a decimal, and a text no longer than that is not even read.
void ResultSet::appendNumberText(std::string_view v) {
    // The size test comes first: a text of at most 15 characters cannot hold more than 15
    // significant digits.
    if (v.size() > kDigitsADoubleHolds && significantDigits(v) > kDigitsADoubleHolds) {
        try {
            if (const std::optional<core::Decimal> exact = core::Decimal::parse(v)) {
                if (!exact->fitsDouble())
                    return appendStored(Kind::Decimal, exact->toString());
                return appendReal(exact->toDouble());
            }
        } catch (const core::NumericOverflow&) {
            // Beyond a decimal's range: the nearest double, as any other engine's number.
        }
    }
    // The cell is written here rather than by appendReal: the call of an exported member
    // would cost every number of the common path a few nanoseconds more.
    Cell c;
    c.kind = Kind::Real;
    c.real = 0;
    // The result of from_chars is ignored; if nothing is read, real stays 0.
    std::from_chars(v.data(), v.data() + v.size(), c.real);
    push(c);
}

core::Variant ResultSet::rawValue(const Cell& c) const {
    switch (c.kind) {
        case Kind::Null:
            return {};
        case Kind::Integer:
            return c.integer;
        case Kind::Real:
            return c.real;
        case Kind::Text:
            return std::string(text(c));
        case Kind::Decimal:
            // A stored decimal reads as its nearest double, and as 0 if its text does not parse.
            return parseNumber(text(c)).value_or(0);
    }
    return {};
}

core::Variant ResultSet::value(size_t row, size_t column) const {
    const Cell& c = cell(row, column);
    // Null is checked before any conversion, so it stays null in every column type.
    if (c.kind == Kind::Null) {
        return {};
    }
    switch (columns_[column].type) {
        case FieldType::String:
            if (c.kind == Kind::Integer) {
                return std::to_string(c.integer);
            }
            if (c.kind == Kind::Decimal) {
                return std::string(text(c));
            }
            // A Real cell in a String column goes through numberText, so 2.0 becomes "2".
            return c.kind == Kind::Real ? core::Variant(numberText(c.real)) : rawValue(c);
        case FieldType::Integer:
            if (c.kind == Kind::Real || c.kind == Kind::Decimal) {
                // llround rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
                return static_cast<std::int64_t>(std::llround(rawValue(c).toDouble()));
            }
            break;
        case FieldType::Float:
            if (c.kind == Kind::Integer) {
                return static_cast<double>(c.integer);
            }
            if (c.kind == Kind::Text) {
                // Text that does not parse as a number falls through and comes back as text.
                if (auto v = parseNumber(text(c))) {
                    return *v;
                }
            }
            break;
        case FieldType::DateTime:
            if (c.kind == Kind::Text) {
                // Text that is not a sortable date falls through and comes back as text.
                if (auto d = core::DateTime::parseSortable(text(c))) {
                    return *d;
                }
            } else {
                // Any numeric cell is taken as the double that DateTime is built from; a Decimal
                // cell goes through its nearest double.
                return core::DateTime(c.kind == Kind::Integer ? static_cast<double>(c.integer)
                                                              : rawValue(c).toDouble());
            }
            break;
    }
    return rawValue(c);
}

std::optional<core::Decimal> ResultSet::exactNumber(size_t row, size_t column) const {
    const Cell& c = cell(row, column);
    // Only cells stored as Decimal give an exact number.
    if (c.kind != Kind::Decimal) {
        return std::nullopt;
    }
    return core::Decimal::parse(text(c));
}

// Nulls are ignored. Texts mixed with numbers give String; only texts that all parse as dates give
// DateTime; only numbers give Float, never Integer; an all-null column gives String.
FieldType ResultSet::inferType(size_t column) const {
    bool anyNumber = false;
    bool anyText = false;
    bool allTextAreDates = true;
    for (size_t row = 0, n = rowCount(); row < n; ++row) {
        const Cell& c = cell(row, column);
        if (c.kind == Kind::Integer || c.kind == Kind::Real || c.kind == Kind::Decimal) {
            anyNumber = true;
        } else if (c.kind == Kind::Text) {
            anyText = true;
            allTextAreDates = allTextAreDates && core::DateTime::parseSortable(text(c)).has_value();
        }
    }
    if (anyText) {
        return (!anyNumber && allTextAreDates) ? FieldType::DateTime : FieldType::String;
    }
    return anyNumber ? FieldType::Float : FieldType::String;
}

}  // namespace db
