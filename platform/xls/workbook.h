#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/xls/cell_style.h"
#include "platform/xls/shared_strings.h"
#include "platform/xls/style_table.h"
#include "platform/xls/worksheet.h"

namespace xls {

// An Excel 97-2003 workbook (.xls: a BIFF8 "Workbook" stream in an OLE2 compound file) built in
// memory and saved in one go.
//
//     xls::Workbook book;
//     xls::Worksheet& sheet = book.addWorksheet("Pedidos");
//     const xls::StyleId header = book.addStyle({.bold = true});
//     const xls::StyleId money = book.addStyle({.numberFormat = xls::numberFormatCode(",0.00")});
//     sheet.setText(0, 0, "Valor Total", header);
//     sheet.setNumber(1, 0, 1234.5, money);
//     sheet.setColumnWidth(0, 14);
//     book.save("pedidos.xls");
//
// Errors, bad input included, raise xls::Error with a message for the user, in Portuguese like
// the rest of the screens.
class Workbook {
  public:
    Workbook();
    // Worksheets refer to the workbook's string table, so a workbook stays where it was made.
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Adds a worksheet after the others. The name must be 1 to 31 characters, none of
    // : \ / ? * [ ], not start or end with an apostrophe, and differ from the other sheets'
    // names regardless of case.
    Worksheet& addWorksheet(std::string_view name);
    const std::vector<std::unique_ptr<Worksheet>>& worksheets() const { return worksheets_; }

    // The cell format for `style`; registering an equal style again gives the same id.
    StyleId addStyle(const CellStyle& style) { return styles_.add(style); }
    const CellStyle& style(StyleId id) const { return styles_.style(id); }
    // The text a text cell refers to.
    const std::string& text(std::uint32_t textIndex) const { return strings_.text(textIndex); }
    // Dates in the short date format of core::formatSettings() when the workbook was made.
    StyleId dateStyle() const { return dateStyle_; }

    // Writes the file through a temporary file in the same folder, so that a failure leaves
    // no partial file and an existing file at `path` untouched.
    void save(const std::filesystem::path& path) const;

  private:
    SharedStringTable strings_;
    StyleTable styles_;
    StyleId dateStyle_;
    std::vector<std::unique_ptr<Worksheet>> worksheets_;
};

}  // namespace xls
