#include "platform/xls/sheet_substream.h"

#include <algorithm>

#include "platform/xls/cell_records.h"
#include "platform/xls/error.h"
#include "platform/xls/sheet_settings.h"
#include "platform/xls/style_table.h"
#include "platform/xls/substream_bounds.h"

namespace xls {
namespace {

constexpr std::uint16_t kIndex = 0x020B;
constexpr std::uint16_t kDefColWidth = 0x0055;
constexpr std::uint16_t kColInfo = 0x007D;
constexpr std::uint16_t kDimensions = 0x0200;
constexpr std::uint16_t kRow = 0x0208;
constexpr std::uint16_t kDbCell = 0x00D7;
constexpr std::uint16_t kWindow2 = 0x023E;

constexpr std::uint32_t kRowsPerBlock = 32;
constexpr std::size_t kRowRecordSize = 20;
constexpr std::uint16_t kDefaultColumnWidth = 8;  // characters
constexpr std::uint16_t kRowHeight = 255;         // twips: the default 12.75 points
// ROW flags: a reserved bit that must be set; the height is the default one.
constexpr std::uint16_t kRowFlags = 0x0100;

std::size_t dbCellSize(std::uint32_t rows) {
    return 4 + 4 + 2 * std::size_t{rows};
}

void writeRow(BiffWriter& out, std::uint32_t row, const std::vector<Cell>& cells) {
    out.beginRecord(kRow);
    out.u16(static_cast<std::uint16_t>(row));
    out.u16(cells.empty() ? 0 : cells.front().column);
    out.u16(cells.empty() ? 0 : cells.back().column + 1);
    out.u16(kRowHeight);
    out.u16(0);
    out.u16(0);
    out.u16(kRowFlags);
    out.u16(StyleTable::kDefaultCellXf);
    out.endRecord();
}

void writeWindow2(BiffWriter& out, bool selected) {
    // Grid lines, headers, zeros, default grid colour, outline symbols; the first sheet is
    // the selected and shown one.
    constexpr std::uint16_t kShown = 0x00B6;
    constexpr std::uint16_t kSelectedAndActive = 0x0600;
    out.beginRecord(kWindow2);
    out.u16(selected ? kShown | kSelectedAndActive : kShown);
    out.u16(0);   // top row
    out.u16(0);   // left column
    out.u16(64);  // grid line colour: automatic
    out.u16(0);
    out.u16(0);  // zoom in page break preview: default
    out.u16(0);  // zoom in normal view: default
    out.u32(0);
    out.endRecord();
}

}  // namespace

SheetSubstream::SheetSubstream(SheetPage page, bool selected)
    : page_(std::move(page)), selected_(selected) {
    for (std::uint32_t row = 0; row < page_.rowCount(); ++row) {
        const std::vector<Cell>& cells = page_.cells(row);
        if (cells.empty()) {
            continue;
        }
        if (extent_.endRow == 0) {
            extent_.firstRow = row;
            extent_.firstColumn = cells.front().column;
        }
        extent_.endRow = row + 1;
        extent_.firstColumn = std::min(extent_.firstColumn, cells.front().column);
        extent_.endColumn = std::max<std::uint16_t>(extent_.endColumn, cells.back().column + 1);
    }
    for (std::size_t block = 0; block < blockCount(); ++block) {
        const std::uint32_t first = blockFirstRow(block);
        const std::uint32_t end = blockEndRow(block);
        std::size_t size = (end - first) * kRowRecordSize + dbCellSize(end - first);
        for (std::uint32_t row = first; row < end; ++row) {
            const std::vector<Cell>& cells = page_.cells(row);
            size += cellRecordsSize(cells);
            textCells_ += static_cast<std::uint32_t>(
                std::count_if(cells.begin(), cells.end(),
                              [](const Cell& c) { return c.kind == CellKind::Text; }));
        }
        blockSizes_.push_back(size);
    }
    BiffWriter counter = BiffWriter::counter();
    defColWidthOffset_ = writeHead(counter, std::vector<std::uint32_t>(blockCount()), 0);
    headSize_ = counter.position();
    writeTail(counter);
    size_ = counter.position();
    for (std::size_t blockSize : blockSizes_) {
        size_ += blockSize;
    }
}

// Blocks are the 32-row windows 0-31, 32-63, ... that the rows with cells reach into; every row
// of a block from the first to the last with cells gets a ROW record, so no block is empty.
std::size_t SheetSubstream::blockCount() const {
    if (extent_.endRow == 0) {
        return 0;
    }
    return (extent_.endRow - 1) / kRowsPerBlock - extent_.firstRow / kRowsPerBlock + 1;
}

std::uint32_t SheetSubstream::blockFirstRow(std::size_t block) const {
    const auto window = static_cast<std::uint32_t>(extent_.firstRow / kRowsPerBlock + block);
    return std::max(extent_.firstRow, window * kRowsPerBlock);
}

std::uint32_t SheetSubstream::blockEndRow(std::size_t block) const {
    const auto window = static_cast<std::uint32_t>(extent_.firstRow / kRowsPerBlock + block);
    return std::min(extent_.endRow, (window + 1) * kRowsPerBlock);
}

void SheetSubstream::write(std::ostream& out, std::size_t start) const {
    std::vector<std::uint32_t> dbCells;
    std::size_t blockEnd = start + headSize_;
    for (std::size_t block = 0; block < blockSizes_.size(); ++block) {
        blockEnd += blockSizes_[block];
        dbCells.push_back(static_cast<std::uint32_t>(
            blockEnd - dbCellSize(blockEndRow(block) - blockFirstRow(block))));
    }
    BiffWriter sheet(out);
    writeHead(sheet, dbCells, start + defColWidthOffset_);
    for (std::size_t block = 0; block < blockSizes_.size(); ++block) {
        const std::size_t before = sheet.position();
        writeBlock(sheet, block);
        // The INDEX already written points into the blocks: they must be what was measured.
        if (sheet.position() - before != blockSizes_[block]) {
            throw Error("erro interno: um bloco de linhas difere do tamanho medido");
        }
    }
    writeTail(sheet);
    sheet.flush();
}

std::size_t SheetSubstream::writeHead(BiffWriter& out, const std::vector<std::uint32_t>& dbCells,
                                      std::size_t defColWidth) const {
    writeBof(out, Substream::Worksheet);
    writeIndex(out, dbCells, defColWidth);
    writeSheetSettings(out);
    const std::size_t defColWidthOffset = out.position();
    out.beginRecord(kDefColWidth);
    out.u16(kDefaultColumnWidth);
    out.endRecord();
    writeColumns(out);
    writeDimensions(out);
    return defColWidthOffset;
}

void SheetSubstream::writeIndex(BiffWriter& out, const std::vector<std::uint32_t>& dbCells,
                                std::size_t defColWidth) const {
    out.beginRecord(kIndex);
    out.u32(0);
    out.u32(extent_.firstRow);
    out.u32(extent_.endRow);
    out.u32(static_cast<std::uint32_t>(defColWidth));
    for (std::uint32_t position : dbCells) {
        out.u32(position);
    }
    out.endRecord();
}

// Adjacent columns of the same width share one COLINFO, which keeps within the 255 a sheet may
// have.
void SheetSubstream::writeColumns(BiffWriter& out) const {
    const auto& widths = page_.worksheet->columnWidths();
    for (auto it = widths.begin(); it != widths.end();) {
        auto last = it;
        for (auto next = std::next(it);
             next != widths.end() && next->first == last->first + 1 && next->second == it->second;
             ++next) {
            last = next;
        }
        out.beginRecord(kColInfo);
        out.u16(it->first);
        out.u16(last->first);
        out.u16(it->second);
        out.u16(StyleTable::kDefaultCellXf);
        out.u16(0);  // visible, not collapsed
        out.u16(0);
        out.endRecord();
        it = std::next(last);
    }
}

void SheetSubstream::writeDimensions(BiffWriter& out) const {
    out.beginRecord(kDimensions);
    out.u32(extent_.firstRow);
    out.u32(extent_.endRow);
    out.u16(extent_.firstColumn);
    out.u16(extent_.endColumn);
    out.u16(0);
    out.endRecord();
}

// ROW records, the cells row by row, then the DBCELL that points back at both.
void SheetSubstream::writeBlock(BiffWriter& out, std::size_t block) const {
    const std::uint32_t first = blockFirstRow(block);
    const std::uint32_t end = blockEndRow(block);
    const std::size_t rowRecords = out.position();
    for (std::uint32_t row = first; row < end; ++row) {
        writeRow(out, row, page_.cells(row));
    }
    std::vector<std::size_t> cellStarts;
    for (std::uint32_t row = first; row < end; ++row) {
        cellStarts.push_back(out.position());
        writeCellRecords(out, static_cast<std::uint16_t>(row), page_.cells(row));
    }
    const std::size_t dbCell = out.position();
    out.beginRecord(kDbCell);
    out.u32(static_cast<std::uint32_t>(dbCell - rowRecords));
    std::size_t previous = rowRecords + kRowRecordSize;
    for (std::size_t cellStart : cellStarts) {
        out.u16(static_cast<std::uint16_t>(cellStart - previous));
        previous = cellStart;
    }
    out.endRecord();
}

void SheetSubstream::writeTail(BiffWriter& out) const {
    writeWindow2(out, selected_);
    writeEof(out);
}

}  // namespace xls
