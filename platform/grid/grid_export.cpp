/*
 * Turns a grid into one spreadsheet sheet. exportGrid picks the rows to write (the shown rows, or
 * every row of the model when lines are asked) and hands each one to a SheetWriter by its kind.
 * Master rows start in sheet column 0, while the lines' captions, lines and footer start one
 * column in. Each writer call fills one sheet row at its row counter and then advances it. The
 * writer types each value as a number, a date or a text, keeps one number style per column, and
 * records every text it had to cut; the report is moved out after the file is saved.
 */
#include "platform/grid/grid_export.h"

#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/format_settings.h"
#include "platform/db/field.h"
#include "platform/grid/grid.h"
#include "platform/grid/master_model.h"
#include "platform/xls/excel_date.h"
#include "platform/xls/format_code.h"
#include "platform/xls/workbook.h"
#include "platform/xls/xlsx_file.h"

namespace grid {
namespace {

// Excel widths are in characters of the default font; the screen's in pixels.
constexpr double kPixelsPerCharacter = 7.0;
// Upper bound, in characters, for a sheet column's width; a wider screen column is clamped to it.
constexpr double kWidestColumn = 255;
// The cell's character cap as a Qt size, so it compares directly with QString lengths and indexes.
constexpr auto kCellCharacters = static_cast<qsizetype>(xls::SharedStringTable::kMaxCharacters);

// Writes rows top-down: header, groupRow, record and footer each fill the row at row_ and then
// advance it, so the order of calls is the order of the sheet's rows.
class SheetWriter {
  public:
    SheetWriter(xls::Workbook& book, xls::Worksheet& sheet)
        : book_(book), sheet_(sheet), bold_(book.addStyle({.bold = true})) {}

    // Only visible columns are written, in the view's order, so sheet columns stay contiguous from
    // firstColumn; a caption is its own report column name.
    void header(const TableView& view, std::uint32_t firstColumn) {
        std::uint32_t c = firstColumn;
        for (size_t column : view.visibleColumns()) {
            const std::string& caption = view.columns()[column].caption;
            text(c++, caption, bold_, caption);
        }
        ++row_;
    }

    void groupRow(const std::string& groupText) {
        // A group's text goes to the first column with an empty caption, which is how a cut group
        // text shows in the report.
        text(0, groupText, bold_, "");
        ++row_;
    }

    void record(const TableView& view, size_t dataRow, std::uint32_t firstColumn) {
        std::uint32_t c = firstColumn;
        for (size_t column : view.visibleColumns()) {
            cell(view, dataRow, column, c++);
        }
        ++row_;
    }

    // c advances on every visible column, even one without a footer item, so each summary lands
    // under its own column.
    void footer(const TableView& view, const std::vector<size_t>& rows, std::uint32_t firstColumn) {
        std::uint32_t c = firstColumn;
        for (size_t column : view.visibleColumns()) {
            if (const FooterItem* item = view.footerItemFor(column)) {
                const double sum = view.summaryValue(*item, rows);
                // A finite sum becomes a bold typed number in the item's format; anything else is
                // written as the summary's text.
                if (std::isfinite(sum)) {
                    sheet_.setNumber(
                        row_, c, sum,
                        style({.bold = true, .numberFormat = xls::numberFormatCode(item->format)}));
                } else {
                    text(c, view.summaryText(*item, rows), bold_, view.columns()[column].caption);
                }
            }
            ++c;
        }
        ++row_;
    }

    void widths(const TableView& view) {
        std::uint32_t c = 0;
        for (size_t column : view.visibleColumns()) {
            // Pixels become characters at 7 per character, e.g. 140 px gives 20 and 2000 px gives
            // 285.7, clamped to 255. Only the master view's columns set widths, counted from sheet
            // column 0.
            const double characters = view.columns()[column].width / kPixelsPerCharacter;
            sheet_.setColumnWidth(c++, std::clamp(characters, 0.0, kWidestColumn));
        }
    }

    // Rvalue-qualified: the report is moved out, so the writer is not used after this.
    XlsExportReport report() && { return std::move(report_); }

  private:
    xls::StyleId style(const xls::CellStyle& s) { return book_.addStyle(s); }

    void cell(const TableView& view, size_t dataRow, size_t column, std::uint32_t c) {
        const core::Variant value = view.value(dataRow, column);
        // A null value leaves the cell empty.
        if (value.isNull()) {
            return;
        }
        const std::string& caption = view.columns()[column].caption;
        // Check-box columns are never typed as numbers, and they skip the stored-text branch too,
        // so they always go out as the grid's displayed text.
        if (view.columns()[column].kind != ColumnKind::CheckBox && view.isNumeric(column)) {
            const double number = value.toDouble();
            // Infinite or NaN numbers are written as the text the grid shows instead.
            if (!std::isfinite(number)) {
                text(c, view.text(dataRow, column), {}, caption);
                return;
            }
            sheet_.setNumber(row_, c, number, numberStyle(view, column));
        } else if (view.isDateTime(column) && value.asDateTime()) {
            date(view, dataRow, column, c, *value.asDateTime());
        } else if (const std::string* stored = value.asText();
                   stored && view.columns()[column].kind != ColumnKind::CheckBox) {
            // A text shows as it is stored: reading the cell's text again would copy it twice.
            text(c, *stored, {}, caption);
        } else {
            text(c, view.text(dataRow, column), {}, caption);
        }
    }

    // A column's number format is the same on every row: its style is looked up once.
    xls::StyleId numberStyle(const TableView& view, size_t column) {
        // The cache is indexed by column and grown on demand; new slots stay empty until that
        // column's first number.
        if (numberStyles_.size() <= column) {
            numberStyles_.resize(column + 1);
        }
        std::optional<xls::StyleId>& known = numberStyles_[column];
        if (!known) {
            known = style({.numberFormat = xls::numberFormatCode(view.numberFormat(column))});
        }
        return *known;
    }

    void date(const TableView& view, size_t dataRow, size_t column, std::uint32_t c,
              core::DateTime value) {
        // A date with no Excel serial is written as the grid's text.
        if (!xls::excelSerial(value)) {
            text(c, view.text(dataRow, column), {}, view.columns()[column].caption);
            return;
        }
        const std::string format = view.dateFormat(column);
        // With no column format, the default pattern is chosen from the value itself.
        const std::string pattern = format.empty() ? core::defaultDateTimePattern(value) : format;
        sheet_.setDate(row_, c, value, style({.numberFormat = xls::dateFormatCode(pattern)}));
    }

    // The text as the screen reads the bytes (a broken UTF-8 sequence becomes U+FFFD), cut to
    // what a cell holds without parting a surrogate pair.
    void text(std::uint32_t c, const std::string& utf8, xls::StyleId cellStyle,
              const std::string& caption) {
        // Valid UTF-8 reads the same on screen, and a text of no more bytes than a cell holds
        // characters is never cut: most texts go to the sheet as they are.
        if (utf8.size() <= xls::SharedStringTable::kMaxCharacters &&
            QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())).isValidUtf8()) {
            // Each UTF-8 byte yields at most one UTF-16 unit, so a valid text within the byte
            // limit needs neither repair nor a cut.
            sheet_.setText(row_, c, utf8, cellStyle);
            return;
        }
        // fromUtf8 replaces each broken sequence with U+FFFD, as the screen shows it.
        QString shown = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        if (shown.size() > kCellCharacters) {
            // The report uses 1-based sheet rows and the uncut UTF-16 length.
            report_.cutTexts.push_back({row_ + 1, caption, static_cast<size_t>(shown.size())});
            // If the last kept unit is a high surrogate, one fewer is kept: with a high surrogate
            // at index 32,766, 32,766 units remain.
            shown.truncate(shown[kCellCharacters - 1].isHighSurrogate() ? kCellCharacters - 1
                                                                        : kCellCharacters);
        }
        sheet_.setText(row_, c, shown.toStdString(), cellStyle);
    }

    xls::Workbook& book_;
    xls::Worksheet& sheet_;
    xls::StyleId bold_;
    // The next sheet row to write, counted from 0.
    std::uint32_t row_ = 0;
    // Style per view column's number format; an empty slot means not yet looked up.
    std::vector<std::optional<xls::StyleId>> numberStyles_;
    XlsExportReport report_;
};

// Every row of the view, expanded or not: each group with its records, each record followed by
// the rows of its lines.
std::vector<RowNode> everyRow(const MasterModel& model) {
    std::vector<RowNode> rows;
    // A std::function lets the lambda call itself. The walk is depth-first with each node pushed
    // before its children, so every record is followed by its lines. rowCount does not depend on
    // expansion.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int i = 0, n = model.rowCount(parent); i < n; ++i) {
            const QModelIndex child = model.index(i, 0, parent);
            rows.push_back(MasterModel::nodeOf(child));
            walk(child);
        }
    };
    walk(QModelIndex());
    return rows;
}

}  // namespace

XlsExportReport exportGrid(const Grid& grid, const std::filesystem::path& path,
                           const ExportChoice& choice) {
    xls::Workbook book;
    xls::Worksheet& sheet = book.addWorksheet(choice.sheetName);
    SheetWriter writer(book, sheet);
    const TableView& master = grid.masterView();
    writer.header(master, 0);
    // The one caption row is marked as the sheet's header.
    sheet.setHeaderRowCount(1);
    const RowTree& tree = grid.masterModel().tree();
    const std::vector<RowNode> rows =
        choice.withLines ? everyRow(grid.masterModel()) : grid.shownRows();
    for (const RowNode& node : rows) {
        switch (node.kind) {
            case RowKind::Group:
                writer.groupRow(tree.group(node.id).text);
                break;
            case RowKind::Record:
                writer.record(master, node.id, 0);
                break;
            case RowKind::LinesHeader:
                // The lines' captions are indented one column, under the record above them.
                writer.header(*grid.detailView(), 1);
                break;
            case RowKind::Line:
                // lineRow maps the line node to its row in the detail view's data.
                writer.record(*grid.detailView(), grid.masterModel().lineRow(node), 1);
                break;
            case RowKind::NoLines:
                // A record without lines writes nothing and takes no sheet row.
                break;
            case RowKind::LinesFooter:
                // The lines' footer sums only this record's detail rows.
                writer.footer(*grid.detailView(), grid.detailRowsOf(node.id), 1);
                break;
        }
    }
    if (master.showFooter) {
        // The master footer sums all of the tree's records, not just the shown ones.
        writer.footer(master, tree.records(), 0);
    }
    writer.widths(master);
    // Both formats are saved from the same book; an error while saving propagates, and no report
    // is returned.
    if (choice.format == SheetFormat::Xlsx) {
        xls::saveAsXlsx(book, path);
    } else {
        book.save(path);
    }
    return std::move(writer).report();
}

}  // namespace grid
