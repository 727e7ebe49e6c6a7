#include "platform/xls/workbook_stream.h"

#include <string>

#include "platform/xls/error.h"
#include "platform/xls/sheet_pages.h"
#include "platform/xls/sheet_substream.h"
#include "platform/xls/workbook_globals.h"

namespace xls {

WorkbookStream::WorkbookStream(const StyleTable& styles, const SharedStringTable& strings,
                               const std::vector<std::unique_ptr<Worksheet>>& worksheets) {
    std::vector<std::u16string> names;
    std::uint32_t textCells = 0;
    for (SheetPage& page : planSheets(worksheets, kRowsPerSheet)) {
        names.push_back(page.name);
        sheets_.emplace_back(std::move(page), sheets_.empty());
        textCells += sheets_.back().textCells();
    }

    BiffWriter out;
    const std::vector<std::size_t> positionFields =
        writeWorkbookGlobals(out, styles, strings, names, textCells);
    size_ = out.position();
    for (std::size_t i = 0; i < sheets_.size(); ++i) {
        out.overwriteU32(positionFields[i], static_cast<std::uint32_t>(size_));
        sheetStarts_.push_back(size_);
        size_ += sheets_[i].size();
    }
    if (size_ > 0xFFFFFFFFu) {
        throw Error("a pasta de trabalho passa de 4 GB, mais do que o formato endereça");
    }
    globals_ = out.bytes();
}

WorkbookStream::~WorkbookStream() = default;

void WorkbookStream::write(std::ostream& out) const {
    out.write(reinterpret_cast<const char*>(globals_.data()),
              static_cast<std::streamsize>(globals_.size()));
    for (std::size_t i = 0; i < sheets_.size(); ++i) {
        sheets_[i].write(out, sheetStarts_[i]);
    }
}

}  // namespace xls
