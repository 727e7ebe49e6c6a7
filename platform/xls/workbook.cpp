#include "platform/xls/workbook.h"

#include "platform/xls/atomic_file.h"
#include "platform/xls/compound_file.h"
#include "platform/xls/error.h"
#include "platform/xls/format_code.h"
#include "platform/xls/sheet_name.h"
#include "platform/xls/utf16.h"
#include "platform/xls/workbook_stream.h"

namespace xls {

Workbook::Workbook() : dateStyle_(styles_.add({.numberFormat = dateFormatCode("")})) {}

Worksheet& Workbook::addWorksheet(std::string_view name) {
    checkSheetName(name);
    const std::u16string key = sheetNameKey(toUtf16(name));
    for (const auto& sheet : worksheets_) {
        if (sheetNameKey(toUtf16(sheet->name())) == key) {
            throw Error("a pasta de trabalho já tem uma planilha chamada \"" + std::string(name) +
                        "\"");
        }
    }
    return *worksheets_.emplace_back(
        std::make_unique<Worksheet>(std::string(name), strings_, dateStyle_));
}

void Workbook::save(const std::filesystem::path& path) const {
    const WorkbookStream stream(styles_, strings_, worksheets_);
    writeFileAtomically(path, [&](std::ostream& file) {
        writeCompoundFile(file, u"Workbook", stream.size(),
                          [&](std::ostream& out) { stream.write(out); });
    });
}

}  // namespace xls
