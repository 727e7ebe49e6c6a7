/*
 * Lets Qt's item views read the detail lines under one master row. DetailModel maps its rows to
 * the data source rows it was given, and its columns to the view's visible columns as they stood
 * when it was built. It forwards cell and header requests to cellData and columnHeaderData, which
 * read the TableView.
 */
#include "platform/grid/detail_model.h"

#include "platform/grid/qt_text.h"
#include "platform/grid/table_view.h"

namespace grid {

QVariant cellData(const TableView& view, size_t row, size_t column, int role) {
    const Column& c = view.columns()[column];
    switch (role) {
        case Qt::DisplayRole:
            // Check-box columns give no display text; their state comes through CheckStateRole
            // instead.
            return c.kind == ColumnKind::CheckBox ? QVariant()
                                                  : QVariant(toQt(view.text(row, column)));
        case Qt::CheckStateRole:
            if (c.kind != ColumnKind::CheckBox) {
                return {};
            }
            // Checked only when the value's text equals checkedValue.
            return view.value(row, column).toString() == c.checkedValue ? Qt::Checked
                                                                        : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            // Numeric columns other than check boxes align right; all others align left.
            return view.isNumeric(column) && c.kind != ColumnKind::CheckBox
                       ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                       : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant columnHeaderData(const TableView& view, size_t column, int role) {
    const Column& c = view.columns()[column];
    if (role == Qt::DisplayRole) {
        return toQt(c.caption);
    }
    if (role == Qt::TextAlignmentRole) {
        // The column's own header alignment, always centred vertically.
        return QVariant(toQt(c.headerAlignment) | Qt::AlignVCenter);
    }
    return {};
}

DetailModel::DetailModel(TableView& view, std::vector<size_t> rows, QObject* parent)
    : QAbstractTableModel(parent),
      view_(view),
      rows_(std::move(rows)),
      columns_(view.visibleColumns()) {}

int DetailModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DetailModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DetailModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    return cellData(view_, sourceRow(index.row()), viewColumn(index.column()), role);
}

QVariant DetailModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal headers within range have data; the vertical header gets nothing.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
        return {};
    }
    return columnHeaderData(view_, viewColumn(section), role);
}

}  // namespace grid
