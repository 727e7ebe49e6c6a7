#include "platform/grid/grid_export.h"

#include "platform/db/field.h"
#include "platform/grid/grid.h"
#include "platform/grid/master_model.h"
#include "platform/xls/format_code.h"
#include "platform/xls/workbook.h"

namespace grid {
namespace {

// Excel widths are in characters of the default font; the screen's in pixels.
constexpr double kPixelsPerCharacter = 7.0;

class SheetWriter {
  public:
    SheetWriter(xls::Workbook& book, xls::Worksheet& sheet)
        : book_(book), sheet_(sheet), bold_(book.addStyle({.bold = true})) {}

    void header(const TableView& view, std::uint32_t firstColumn) {
        std::uint32_t c = firstColumn;
        for (size_t column : view.visibleColumns()) {
            sheet_.setText(row_, c++, view.columns()[column].caption, bold_);
        }
        ++row_;
    }

    void text(const std::string& text, bool bold) {
        sheet_.setText(row_++, 0, text, bold ? bold_ : xls::StyleId{});
    }

    void record(const TableView& view, size_t dataRow, std::uint32_t firstColumn) {
        std::uint32_t c = firstColumn;
        for (size_t column : view.visibleColumns()) {
            cell(view, dataRow, column, c++);
        }
        ++row_;
    }

    void footer(const TableView& view, const std::vector<size_t>& rows, std::uint32_t firstColumn) {
        std::uint32_t c = firstColumn;
        for (size_t column : view.visibleColumns()) {
            if (const FooterItem* item = view.footerItemFor(column)) {
                sheet_.setNumber(
                    row_, c, view.summaryValue(*item, rows),
                    style({.bold = true, .numberFormat = xls::numberFormatCode(item->format)}));
            }
            ++c;
        }
        ++row_;
    }

    void widths(const TableView& view) {
        std::uint32_t c = 0;
        for (size_t column : view.visibleColumns()) {
            sheet_.setColumnWidth(c++, view.columns()[column].width / kPixelsPerCharacter);
        }
    }

  private:
    xls::StyleId style(const xls::CellStyle& s) { return book_.addStyle(s); }

    void cell(const TableView& view, size_t dataRow, size_t column, std::uint32_t c) {
        const core::Variant value = view.value(dataRow, column);
        if (value.isNull()) {
            return;
        }
        if (view.columns()[column].kind != ColumnKind::CheckBox && view.isNumeric(column)) {
            sheet_.setNumber(
                row_, c, value.toDouble(),
                style({.numberFormat = xls::numberFormatCode(view.numberFormat(column))}));
        } else if (view.isDateTime(column) && value.asDateTime()) {
            const std::string format = view.dateFormat(column);
            sheet_.setDate(row_, c, *value.asDateTime(),
                           format.empty() ? book_.dateStyle()
                                          : style({.numberFormat = xls::dateFormatCode(format)}));
        } else {
            sheet_.setText(row_, c, view.text(dataRow, column));
        }
    }

    xls::Workbook& book_;
    xls::Worksheet& sheet_;
    xls::StyleId bold_;
    std::uint32_t row_ = 0;
};

}  // namespace

void exportToXls(const Grid& grid, const std::filesystem::path& path,
                 const std::string& sheetName) {
    xls::Workbook book;
    xls::Worksheet& sheet = book.addWorksheet(sheetName);
    SheetWriter writer(book, sheet);
    const TableView& master = grid.masterView();
    writer.header(master, 0);
    sheet.setHeaderRowCount(1);
    const RowTree& tree = grid.masterModel().tree();
    for (const RowNode& node : grid.shownRows()) {
        switch (node.kind) {
            case RowKind::Group:
                writer.text(tree.group(node.id).text, true);
                break;
            case RowKind::Record:
                writer.record(master, node.id, 0);
                break;
            case RowKind::Detail: {
                const TableView& detail = *grid.detailView();
                const auto& lines = grid.detailRowsOf(node.id);
                writer.header(detail, 1);
                for (size_t line : lines) {
                    writer.record(detail, line, 1);
                }
                if (detail.showFooter) {
                    writer.footer(detail, lines, 1);
                }
                break;
            }
        }
    }
    if (master.showFooter) {
        writer.footer(master, tree.records(), 0);
    }
    writer.widths(master);
    book.save(path);
}

}  // namespace grid
