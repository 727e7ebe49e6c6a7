/*
 * Encodes one row's cells as BIFF8 cell records. forEachRecord splits the row into spans, one per
 * record, and merges numbers in adjacent columns that RK holds exactly into a MULRK.
 * writeCellRecords writes each span, and cellRecordsSize sums recordSize over the same spans, so a
 * size taken before writing matches the bytes written.
 */
#include "platform/xls/cell_records.h"

#include "platform/xls/rk_number.h"

namespace xls {
namespace {

constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kRk = 0x027E;
constexpr std::uint16_t kMulRk = 0x00BD;
constexpr std::uint16_t kLabelSst = 0x00FD;
constexpr std::uint16_t kBoolErr = 0x0205;
constexpr std::uint16_t kBlank = 0x0201;

// The enumerator order must match the kTypes table in recordType, which indexes it by value.
enum class RecordKind { Number, Rk, MulRk, LabelSst, BoolErr, Blank };

// Cells [first, first + count) of a row, written as one record.
struct CellSpan {
    std::size_t first;
    std::size_t count;
    RecordKind kind;
};

bool holdsRk(const Cell& cell) {
    return cell.kind == CellKind::Number && rkNumber(cell.number).has_value();
}

RecordKind recordKind(const Cell& cell) {
    switch (cell.kind) {
        case CellKind::Number:
            return holdsRk(cell) ? RecordKind::Rk : RecordKind::Number;
        case CellKind::Text:
            return RecordKind::LabelSst;
        case CellKind::Boolean:
            return RecordKind::BoolErr;
        case CellKind::Blank:
            break;
    }
    return RecordKind::Blank;
}

template <typename Visit>
void forEachRecord(const std::vector<Cell>& cells, Visit&& visit) {
    std::size_t i = 0;
    while (i < cells.size()) {
        const RecordKind kind = recordKind(cells[i]);
        std::size_t end = i + 1;
        if (kind == RecordKind::Rk) {
            // A run grows only while each next cell sits in the following column and also holds
            // RK. RK cells in columns 2, 3, 4 and 6 give one span of three, then a span of one.
            while (end < cells.size() && cells[end].column == cells[end - 1].column + 1 &&
                   holdsRk(cells[end])) {
                ++end;
            }
        }
        // A run of one stays an RK record; only two or more cells become a MULRK.
        visit(CellSpan{i, end - i, end - i > 1 ? RecordKind::MulRk : kind});
        i = end;
    }
}

// Sizes include the header. The 4 header bytes plus row, column and style index make 10; a double
// adds 8, an RK value or string index adds 4, and a boolean with its error flag adds 2. A MULRK
// has header, row, first and last column (10) plus 6 per cell, so three cells take 28.
std::size_t recordSize(const CellSpan& span) {
    switch (span.kind) {
        case RecordKind::Number:
            return 18;
        case RecordKind::Rk:
        case RecordKind::LabelSst:
            return 14;
        case RecordKind::MulRk:
            return 10 + 6 * span.count;
        case RecordKind::BoolErr:
            return 12;
        case RecordKind::Blank:
            break;
    }
    return 10;
}

constexpr std::uint16_t recordType(RecordKind kind) {
    constexpr std::uint16_t kTypes[] = {kNumber, kRk, kMulRk, kLabelSst, kBoolErr, kBlank};
    return kTypes[static_cast<int>(kind)];
}

void writeMulRk(BiffWriter& out, const Cell* cells, std::size_t count) {
    out.u16(cells[0].column);
    for (std::size_t i = 0; i < count; ++i) {
        out.u16(cells[i].style.xfIndex);
        // Holds a value, since forEachRecord puts only cells passing holdsRk into a MULRK span.
        out.u32(*rkNumber(cells[i].number));
    }
    out.u16(cells[count - 1].column);
}

void writeSingleCell(BiffWriter& out, RecordKind kind, const Cell& cell) {
    out.u16(cell.column);
    out.u16(cell.style.xfIndex);
    switch (kind) {
        case RecordKind::Number:
            out.f64(cell.number);
            break;
        case RecordKind::Rk:
            out.u32(*rkNumber(cell.number));
            break;
        case RecordKind::LabelSst:
            out.u32(cell.textIndex);
            break;
        case RecordKind::BoolErr:
            out.u8(cell.boolean ? 1 : 0);
            out.u8(0);  // a boolean, not an error code
            break;
        case RecordKind::MulRk:
        case RecordKind::Blank:
            break;
    }
}

}  // namespace

void writeCellRecords(BiffWriter& out, std::uint16_t row, const std::vector<Cell>& cells) {
    forEachRecord(cells, [&](const CellSpan& span) {
        out.beginRecord(recordType(span.kind));
        out.u16(row);
        if (span.kind == RecordKind::MulRk) {
            writeMulRk(out, &cells[span.first], span.count);
        } else {
            writeSingleCell(out, span.kind, cells[span.first]);
        }
        out.endRecord();
    });
}

std::size_t cellRecordsSize(const std::vector<Cell>& cells) {
    std::size_t size = 0;
    forEachRecord(cells, [&](const CellSpan& span) { size += recordSize(span); });
    return size;
}

}  // namespace xls
