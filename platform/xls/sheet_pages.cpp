#include "platform/xls/sheet_pages.h"

#include <algorithm>
#include <set>

#include "platform/xls/error.h"
#include "platform/xls/sheet_name.h"
#include "platform/xls/utf16.h"

namespace xls {
namespace {

std::vector<SheetPage> paginate(const Worksheet& sheet, std::uint32_t rowsPerSheet) {
    const std::u16string name = toUtf16(sheet.name());
    const std::uint32_t rows = sheet.rowCount();
    std::vector<SheetPage> pages{{&sheet, name, 0, 0, std::min(rows, rowsPerSheet)}};
    if (rows <= rowsPerSheet) {
        return pages;
    }
    const std::uint32_t headers = sheet.headerRowCount();
    if (headers >= rowsPerSheet) {
        throw Error("a planilha \"" + sheet.name() +
                    "\" repete mais linhas de cabeçalho do que uma planilha comporta");
    }
    const std::uint32_t rowsPerContinuation = rowsPerSheet - headers;
    for (std::uint32_t first = rowsPerSheet; first < rows; first += rowsPerContinuation) {
        pages.push_back({&sheet,
                         continuationSheetName(name, static_cast<std::uint32_t>(pages.size() + 1)),
                         headers, first, std::min(rows, first + rowsPerContinuation)});
    }
    return pages;
}

}  // namespace

std::vector<SheetPage> planSheets(const std::vector<std::unique_ptr<Worksheet>>& worksheets,
                                  std::uint32_t rowsPerSheet) {
    std::vector<SheetPage> pages;
    std::set<std::u16string> names;
    for (const auto& worksheet : worksheets) {
        for (SheetPage& page : paginate(*worksheet, rowsPerSheet)) {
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

}  // namespace xls
