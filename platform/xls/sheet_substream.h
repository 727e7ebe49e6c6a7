#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/xls/biff_writer.h"
#include "platform/xls/sheet_pages.h"

namespace xls {

// The substream of one sheet: BOF, the INDEX of its row blocks, its settings, columns and
// dimensions, its cells in blocks of up to 32 rows (ROW records, the cells, a DBCELL), its
// window and EOF. It is measured when made, so that the workbook knows where each sheet starts,
// and written later straight to the output.
class SheetSubstream {
  public:
    SheetSubstream(SheetPage page, bool selected);

    const SheetPage& page() const { return page_; }
    std::size_t size() const { return size_; }
    // Cells that refer to the shared string table.
    std::uint32_t textCells() const { return textCells_; }

    // Writes size() bytes. `start` is the workbook stream position of the first, to which the
    // INDEX and DBCELL records refer.
    void write(std::ostream& out, std::size_t start) const;

  private:
    // Rows from the first to the last that hold cells, columns likewise; all 0 when empty.
    struct Extent {
        std::uint32_t firstRow = 0;
        std::uint32_t endRow = 0;
        std::uint16_t firstColumn = 0;
        std::uint16_t endColumn = 0;
    };

    std::size_t blockCount() const;
    std::uint32_t blockFirstRow(std::size_t block) const;
    std::uint32_t blockEndRow(std::size_t block) const;
    // Returns the offset of the DEFCOLWIDTH record from the start of the head.
    std::size_t writeHead(BiffWriter& out, const std::vector<std::uint32_t>& dbCells,
                          std::size_t defColWidth) const;
    void writeBlock(BiffWriter& out, std::size_t block) const;
    void writeTail(BiffWriter& out) const;
    void writeIndex(BiffWriter& out, const std::vector<std::uint32_t>& dbCells,
                    std::size_t defColWidth) const;
    void writeColumns(BiffWriter& out) const;
    void writeDimensions(BiffWriter& out) const;

    SheetPage page_;
    bool selected_;
    Extent extent_;
    std::vector<std::size_t> blockSizes_;
    std::size_t headSize_ = 0;
    std::size_t defColWidthOffset_ = 0;
    std::size_t size_ = 0;
    std::uint32_t textCells_ = 0;
};

}  // namespace xls
