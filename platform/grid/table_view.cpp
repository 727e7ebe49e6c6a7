/*
 * Reads cells through field(), which resolves each column's field by name once per data source
 * generation and caches the pointers. text() turns a field value into what the grid shows. Changes
 * to grouping, sorting and filters are stored and announced through onLayoutChanged, so the widget
 * rebuilds its rows. passesFilters reads text filters through a per-generation cache of folded
 * cell texts. Footer summaries count or add the non-null values of a column over the rows they are
 * given.
 */
#include "platform/grid/table_view.h"

#include <algorithm>
#include <numeric>

#include "platform/core/decimal.h"
#include "platform/core/errors.h"
#include "platform/core/number_format.h"
#include "platform/db/query.h"
#include "platform/grid/folded_text.h"
#include "platform/grid/qt_text.h"

namespace grid {
namespace {

// Each cell counts as the decimal it shows, so a column of cents adds up to whole cents. Past
// the range of a decimal the doubles are added as they are.
double exactSum(const std::vector<double>& cells) {
    // If NumericOverflow is raised anywhere in the loop, the partial decimal sum is dropped and
    // every cell is summed again as a double.
    try {
        core::Decimal sum;
        for (double cell : cells) {
            sum = sum + core::Decimal::fromDouble(cell);
        }
        return sum.toDouble();
    } catch (const core::NumericOverflow&) {
        return std::accumulate(cells.begin(), cells.end(), 0.0);
    }
}

}  // namespace

size_t TableView::rowCount() const {
    return dataSource_ && dataSource_->active() ? dataSource_->recordCount() : 0;
}

Column& TableView::addColumn(Column column) {
    columns_.push_back(std::move(column));
    // Marks the cached field pointers stale, so field() rebuilds them sized to the new column
    // list.
    fieldsGeneration_ = ~std::uint64_t{0};
    return columns_.back();
}

void TableView::setColumnsFromFields() {
    columns_.clear();
    fieldsGeneration_ = ~std::uint64_t{0};
    if (!dataSource_ || !dataSource_->active()) {
        return;
    }
    for (size_t i = 0; i < dataSource_->fieldCount(); ++i) {
        const std::string& name = dataSource_->field(i).fieldName();
        // Name, caption and field name are all the field's name.
        columns_.push_back({.name = name, .caption = name, .fieldName = name});
    }
}

std::vector<size_t> TableView::visibleColumns() const {
    std::vector<size_t> out;
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].visible) {
            out.push_back(i);
        }
    }
    return out;
}

std::optional<size_t> TableView::columnIndex(std::string_view name) const {
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].name == name) {
            return i;
        }
    }
    return std::nullopt;
}

Column& TableView::column(std::string_view name) {
    if (auto i = columnIndex(name)) {
        return columns_[*i];
    }
    throw core::Error("Column '" + std::string(name) + "' not found in view '" + name_ + "'");
}

void TableView::layoutChanged() const {
    if (onLayoutChanged) {
        onLayoutChanged();
    }
}

void TableView::groupBy(size_t column, size_t position) {
    // Erasing first turns grouping an already grouped column into a move. With grouped [2, 5],
    // groupBy(2, 5) leaves [5], then clamps 5 to 1 and gives [5, 2].
    std::erase(grouped_, column);
    grouped_.insert(
        grouped_.begin() + static_cast<std::ptrdiff_t>(std::min(position, grouped_.size())),
        column);
    layoutChanged();
}

void TableView::ungroup(size_t column) {
    std::erase(grouped_, column);
    layoutChanged();
}

void TableView::setSort(std::optional<size_t> column, bool ascending) {
    sortColumn_ = column;
    sortAscending_ = ascending;
    layoutChanged();
}

void TableView::setFilterText(size_t column, const std::string& text) {
    // Empty text, or text of only spaces and tabs, clears the filter; the layout is announced only
    // if a filter was actually removed.
    if (text.find_first_not_of(" \t") == std::string::npos) {
        if (filters_.erase(column) > 0) {
            layoutChanged();
        }
        return;
    }
    // Date-time columns parse the text as dates, numeric columns as numbers unless shown as check
    // boxes, and all others as text.
    const ColumnFilter::Kind kind =
        isDateTime(column) ? ColumnFilter::Kind::Date
        : isNumeric(column) && columns_[column].kind != ColumnKind::CheckBox
            ? ColumnFilter::Kind::Number
            : ColumnFilter::Kind::Text;
    // parse runs before the map is touched, which is why a core::Error from it leaves the old
    // filter in place.
    filters_.insert_or_assign(column, std::pair{text, ColumnFilter::parse(text, kind)});
    layoutChanged();
}

std::string TableView::filterText(size_t column) const {
    const auto it = filters_.find(column);
    return it == filters_.end() ? std::string() : it->second.first;
}

void TableView::clearFilters() {
    if (!filters_.empty()) {
        filters_.clear();
        layoutChanged();
    }
}

bool TableView::passesFilters(size_t row) const {
    // Every filter must pass; a view with no filters passes each row.
    for (const auto& [column, filter] : filters_) {
        const ColumnFilter& f = filter.second;
        const bool passes = f.isText() ? f.matchesFolded(foldedCell(row, column))
                                       : f.matches(value(row, column), text(row, column));
        if (!passes) {
            return false;
        }
    }
    return true;
}

const QString& TableView::foldedCell(size_t row, size_t column) const {
    // A new data source generation drops every cached folded text.
    if (foldedGeneration_ != dataSource_->generation()) {
        folded_.clear();
        foldedGeneration_ = dataSource_->generation();
    }
    std::vector<std::optional<QString>>& cells = folded_[column];
    // Resizing on each call keeps the column's cache as long as the current row count; at() throws
    // for a row past it.
    cells.resize(rowCount());
    std::optional<QString>& cell = cells.at(row);
    if (!cell) {
        cell = foldedText(text(row, column));
    }
    return *cell;
}

db::Field* TableView::fieldNamed(std::string_view name) const {
    return dataSource_ && dataSource_->active() ? dataSource_->findField(name) : nullptr;
}

db::Field* TableView::field(size_t column) const {
    if (!dataSource_ || !dataSource_->active()) {
        return nullptr;
    }
    // Pointers are resolved again by name whenever the data source's generation differs from the
    // cached one. value() and text() treat a null pointer as an empty cell.
    if (fieldsGeneration_ != dataSource_->generation()) {
        fields_.clear();
        for (const Column& c : columns_) {
            fields_.push_back(dataSource_->findField(c.fieldName));
        }
        fieldsGeneration_ = dataSource_->generation();
    }
    return fields_[column];
}

core::Variant TableView::value(size_t row, size_t column) const {
    db::Field* f = field(column);
    return f ? f->valueAt(row) : core::Variant();
}

core::Variant TableView::fieldValue(size_t row, std::string_view fieldName) const {
    db::Field* f = fieldNamed(fieldName);
    return f ? f->valueAt(row) : core::Variant();
}

bool TableView::isNumeric(size_t column) const {
    db::Field* f = field(column);
    return f && (f->dataType() == db::FieldType::Float || f->dataType() == db::FieldType::Integer);
}

bool TableView::isDateTime(size_t column) const {
    db::Field* f = field(column);
    return f && f->dataType() == db::FieldType::DateTime;
}

Qt::Alignment TableView::cellAlignment(size_t column) const {
    const bool number = isNumeric(column) && columns_[column].kind != ColumnKind::CheckBox;
    return number ? Qt::AlignRight : Qt::AlignLeft;
}

Qt::Alignment TableView::footerAlignment(size_t column) const {
    const auto& chosen = columns_[column].footerAlignment;
    return chosen ? toQt(*chosen) : cellAlignment(column);
}

std::string TableView::dateFormat(size_t column) const {
    if (!isDateTime(column)) {
        return {};
    }
    const Column& c = columns_[column];
    // An empty column format falls back to the field's own display format.
    return c.displayFormat.empty() ? field(column)->displayFormat() : c.displayFormat;
}

std::string TableView::numberFormat(size_t column) const {
    if (!isNumeric(column)) {
        return {};
    }
    const Column& c = columns_[column];
    return c.displayFormat.empty() ? field(column)->displayFormat() : c.displayFormat;
}

std::string TableView::text(size_t row, size_t column) const {
    db::Field* f = field(column);
    if (!f) {
        return {};
    }
    const Column& c = columns_[column];
    const core::Variant v = f->valueAt(row);
    if (c.kind == ColumnKind::CheckBox) {
        const std::string s = v.toString();
        // Compares the value's text form: the checked value shows checkedText, the unchecked value
        // shows uncheckedText, and any other value shows nothing.
        return s == c.checkedValue ? c.checkedText : (s == c.uncheckedValue ? c.uncheckedText : "");
    }
    // A column display format overrides the field's display text only for non-null numbers.
    if (!v.isNull() && !c.displayFormat.empty() && isNumeric(column)) {
        return core::formatFloat(c.displayFormat, v.toDouble());
    }
    return f->displayTextAt(row);
}

std::string TableView::rowCountText(size_t rows) const {
    // Without the plural word there is no count text; otherwise 1 uses `one`, and 0 or 2 use
    // `many`.
    if (rowCountWords.many.empty()) {
        return {};
    }
    const std::string& word = rows == 1 ? rowCountWords.one : rowCountWords.many;
    return core::formatFloat(",0", static_cast<double>(rows)) + " " + word;
}

const FooterItem* TableView::footerItemFor(size_t column) const {
    for (const FooterItem& item : footerItems) {
        // The first item naming this column wins; an item with an empty column name never matches.
        if (!item.columnName.empty() && item.columnName == columns_[column].name) {
            return &item;
        }
    }
    return nullptr;
}

double TableView::summaryValue(const FooterItem& item, const std::vector<size_t>& rows) const {
    const auto column = columnIndex(item.columnName);
    // A count with no matching column counts every row; with one, it counts only rows whose value
    // is not null.
    if (item.kind == SummaryKind::Count) {
        if (!column) {
            return static_cast<double>(rows.size());
        }
        return static_cast<double>(std::count_if(
            rows.begin(), rows.end(), [&](size_t r) { return !value(r, *column).isNull(); }));
    }
    // Every other kind adds the non-null values; an unknown column leaves the list empty and
    // passes it to exactSum as it is.
    std::vector<double> cells;
    if (column) {
        for (size_t r : rows) {
            const core::Variant v = value(r, *column);
            if (!v.isNull()) {
                cells.push_back(v.toDouble());
            }
        }
    }
    return exactSum(cells);
}

std::string TableView::summaryText(const FooterItem& item, const std::vector<size_t>& rows) const {
    const auto column = columnIndex(item.columnName);
    if (!column) {
        return {};
    }
    // Only a sum with no format of its own borrows the column's number format; any other item uses
    // its own format, even when empty.
    const bool columnFormat = item.format.empty() && item.kind == SummaryKind::Sum;
    return core::formatFloat(columnFormat ? numberFormat(*column) : item.format,
                             summaryValue(item, rows));
}

}  // namespace grid
