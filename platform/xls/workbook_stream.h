#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "platform/xls/shared_strings.h"
#include "platform/xls/style_table.h"
#include "platform/xls/worksheet.h"

namespace xls {

class SheetSubstream;

// Rows in one BIFF8 sheet.
inline constexpr std::uint32_t kRowsPerSheet = 65536;

// The BIFF8 "Workbook" stream: the globals substream (see writeWorkbookGlobals) followed by one
// substream per sheet (see SheetSubstream). A worksheet with more rows than a sheet holds is
// written as several sheets (see Worksheet).
// The globals are built at once; the sheets are measured first and written straight to the
// output later, so that a large sheet is never held in memory twice.
class WorkbookStream {
  public:
    // Raises xls::Error when the worksheets cannot make a workbook (none, or clashing names).
    WorkbookStream(const StyleTable& styles, const SharedStringTable& strings,
                   const std::vector<std::unique_ptr<Worksheet>>& worksheets);
    ~WorkbookStream();
    WorkbookStream(const WorkbookStream&) = delete;
    WorkbookStream& operator=(const WorkbookStream&) = delete;

    std::size_t size() const { return size_; }
    // Writes exactly size() bytes.
    void write(std::ostream& out) const;

  private:
    std::vector<SheetSubstream> sheets_;
    std::vector<std::size_t> sheetStarts_;
    std::vector<std::uint8_t> globals_;
    std::size_t size_ = 0;
};

}  // namespace xls
