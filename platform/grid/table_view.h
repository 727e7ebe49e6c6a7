#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/variant.h"
#include "platform/grid/column.h"
#include "platform/grid/column_filter.h"
#include "platform/grid/footer_item.h"
#include "platform/grid/row_ref.h"
#include "platform/grid/view_styles.h"

namespace db {
class Field;
class Query;
}  // namespace db

namespace grid {

// What a custom-draw handler may change before a cell is painted.
struct CellDrawArgs {
    const Column& column;
    size_t row;  // the data source row
    bool selected;
    QColor background;
    QColor text;
    QFont font;
};

// A level of a grid: columns over the rows of a data source, with footer summaries, grouping
// and sorting. It holds no copy of the data: cells are read from the data source when needed.
class TableView {
  public:
    explicit TableView(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    db::Query* dataSource() const { return dataSource_; }
    void setDataSource(db::Query* query) { dataSource_ = query; }
    // Rows of the data source while it is open; 0 when it is closed.
    size_t rowCount() const;

    std::string keyFieldName;
    // For a detail level: the master's field and this view's field that link a row to its
    // master row.
    std::string masterKeyFieldName;
    std::string detailKeyFieldName;

    bool showFooter = false;
    // The footer's count of the rows, as "1 pedido" and "16.703 pedidos": the words for one
    // and for many. No count is shown while `many` is empty.
    struct CountWords {
        std::string one;
        std::string many;
    };
    CountWords rowCountWords;
    std::string rowCountText(size_t rows) const;
    bool showGroupByBox = false;
    ViewStyles styles;

    Column& addColumn(Column column);
    // One column per field of the open data source, titled with the field's name, in field
    // order (no column while it is closed): a plain grid that shows whatever a query selects.
    void setColumnsFromFields();
    std::vector<Column>& columns() { return columns_; }
    const std::vector<Column>& columns() const { return columns_; }
    // Visible columns, in display order.
    std::vector<size_t> visibleColumns() const;
    // Raises core::Error when there is no column of that name.
    Column& column(std::string_view name);
    std::optional<size_t> columnIndex(std::string_view name) const;

    std::vector<FooterItem> footerItems;

    // Grouping, outermost first, by column index; sorting on screen by one column.
    const std::vector<size_t>& groupedColumns() const { return grouped_; }
    void groupBy(size_t column, size_t position);
    void ungroup(size_t column);
    std::optional<size_t> sortColumn() const { return sortColumn_; }
    bool sortAscending() const { return sortAscending_; }
    void setSort(std::optional<size_t> column, bool ascending);

    // The filter row: the text typed under each column, and whether a row passes them all. A
    // text the column cannot read raises core::Error and leaves the column's filter as it was.
    bool showFilterRow = false;
    void setFilterText(size_t column, const std::string& text);
    std::string filterText(size_t column) const;
    void clearFilters();
    bool hasFilters() const { return !filters_.empty(); }
    bool passesFilters(size_t row) const;

    // Cells, read from the data source.
    core::Variant value(size_t row, size_t column) const;
    std::string text(size_t row, size_t column) const;
    // The number format the column shows numbers with; empty for non-numbers.
    std::string numberFormat(size_t column) const;
    bool isNumeric(size_t column) const;
    // Where the column's cells stand: numbers to the right, the rest to the left.
    Qt::Alignment cellAlignment(size_t column) const;
    Qt::Alignment footerAlignment(size_t column) const;
    bool isDateTime(size_t column) const;
    // The date pattern the column shows date-times with; empty for the short date format.
    std::string dateFormat(size_t column) const;
    // The value of the named field (not necessarily a column), for keys.
    core::Variant fieldValue(size_t row, std::string_view fieldName) const;

    // Footer summaries over the given data source rows. A sum shows in the item's format, or
    // in its column's when the item has none, so that it reads as the cells above it do.
    double summaryValue(const FooterItem& item, const std::vector<size_t>& rows) const;
    std::string summaryText(const FooterItem& item, const std::vector<size_t>& rows) const;
    // The footer item shown under the column, if any.
    const FooterItem* footerItemFor(size_t column) const;

    // Events. canFocusRecord is asked before a row takes the focus (false keeps the focus
    // where it is); onKeyDown sees keys pressed in the view before the view handles them.
    std::function<bool(TableView& view, const RowRef& row)> canFocusRecord;
    std::function<void(TableView& view, int& key, Qt::KeyboardModifiers modifiers)> onKeyDown;
    std::function<void(TableView& view, CellDrawArgs& args)> onCustomDrawCell;

    // Called when the structure changed (grouping, sorting); the widget rebuilds its rows.
    std::function<void()> onLayoutChanged;

  private:
    db::Field* field(size_t column) const;
    db::Field* fieldNamed(std::string_view name) const;
    void layoutChanged() const;

    std::string name_;
    db::Query* dataSource_ = nullptr;
    std::vector<Column> columns_;
    std::vector<size_t> grouped_;
    std::map<size_t, std::pair<std::string, ColumnFilter>> filters_;
    // The texts of the columns filtered by a part of their text, folded once per opening of
    // the data source: every keystroke in the filter row reads them all.
    const QString& foldedCell(size_t row, size_t column) const;
    mutable std::map<size_t, std::vector<std::optional<QString>>> folded_;
    mutable std::uint64_t foldedGeneration_ = ~std::uint64_t{0};
    std::optional<size_t> sortColumn_;
    bool sortAscending_ = true;
    // Field positions, valid for one opening of the data source.
    mutable std::vector<db::Field*> fields_;
    mutable std::uint64_t fieldsGeneration_ = ~std::uint64_t{0};
};

}  // namespace grid
