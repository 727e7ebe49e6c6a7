#include "platform/xls/workbook_stream.h"

#include <algorithm>
#include <set>
#include <string>

#include "platform/xls/error.h"
#include "platform/xls/sheet_name.h"
#include "platform/xls/sheet_substream.h"
#include "platform/xls/utf16.h"
#include "platform/xls/workbook_globals.h"

namespace xls {
namespace {

std::vector<SheetPage> paginate(const Worksheet& sheet) {
    const std::u16string name = toUtf16(sheet.name());
    const std::uint32_t rows = sheet.rowCount();
    std::vector<SheetPage> pages{{&sheet, name, 0, 0, std::min(rows, kRowsPerSheet)}};
    if (rows <= kRowsPerSheet) {
        return pages;
    }
    const std::uint32_t headers = sheet.headerRowCount();
    if (headers >= kRowsPerSheet) {
        throw Error("a planilha \"" + sheet.name() +
                    "\" repete mais linhas de cabeçalho do que uma planilha comporta");
    }
    const std::uint32_t rowsPerContinuation = kRowsPerSheet - headers;
    for (std::uint32_t first = kRowsPerSheet; first < rows; first += rowsPerContinuation) {
        pages.push_back({&sheet,
                         continuationSheetName(name, static_cast<std::uint32_t>(pages.size() + 1)),
                         headers, first, std::min(rows, first + rowsPerContinuation)});
    }
    return pages;
}

std::vector<SheetPage> planSheets(const std::vector<std::unique_ptr<Worksheet>>& worksheets) {
    std::vector<SheetPage> pages;
    std::set<std::u16string> names;
    for (const auto& worksheet : worksheets) {
        for (SheetPage& page : paginate(*worksheet)) {
            if (!names.insert(sheetNameKey(page.name)).second) {
                throw Error(
                    "duas planilhas da pasta de trabalho teriam o nome de uma planilha de \"" +
                    worksheet->name() + "\"");
            }
            pages.push_back(std::move(page));
        }
    }
    if (pages.empty()) {
        throw Error("uma pasta de trabalho precisa de pelo menos uma planilha");
    }
    return pages;
}

}  // namespace

WorkbookStream::WorkbookStream(const StyleTable& styles, const SharedStringTable& strings,
                               const std::vector<std::unique_ptr<Worksheet>>& worksheets) {
    std::vector<std::u16string> names;
    std::uint32_t textCells = 0;
    for (SheetPage& page : planSheets(worksheets)) {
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
