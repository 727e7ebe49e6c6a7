/*
 * Presents a TableView to Qt's item views as a flat table. Each model row is the data source row
 * of the same number. Each model column maps to a view column through a list of visible column
 * indexes, taken at construction and again in reload(). cellData and columnHeaderData read every
 * role straight from the view, so the model holds no cell values.
 */
#include "platform/grid/query_model.h"

#include "platform/grid/qt_text.h"
#include "platform/grid/table_view.h"

namespace grid {

QVariant cellData(const TableView& view, size_t row, size_t column, int role) {
    const Column& c = view.columns()[column];
    switch (role) {
        case Qt::DisplayRole:
            // A check box column shows no text; its state is given through CheckStateRole instead.
            return c.kind == ColumnKind::CheckBox ? QVariant()
                                                  : QVariant(toQt(view.text(row, column)));
        case Qt::CheckStateRole:
            if (c.kind != ColumnKind::CheckBox) {
                return {};
            }
            // The cell's text form is compared with the column's checked value; any other text
            // shows unchecked.
            return view.value(row, column).toString() == c.checkedValue ? Qt::Checked
                                                                        : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            return static_cast<int>(view.cellAlignment(column) | Qt::AlignVCenter);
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
        return QVariant(toQt(c.headerAlignment) | Qt::AlignVCenter);
    }
    return {};
}

QueryModel::QueryModel(TableView& view, QObject* parent)
    : QAbstractTableModel(parent), view_(view), columns_(view.visibleColumns()) {}

void QueryModel::reload() {
    // Resetting around the swap makes attached views drop any index into the old column list
    // before the new one takes effect.
    beginResetModel();
    columns_ = view_.visibleColumns();
    endResetModel();
}

int QueryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(view_.rowCount());
}

int QueryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant QueryModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    return cellData(view_, static_cast<size_t>(index.row()), viewColumn(index.column()), role);
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // The row indicator of a plain grid carries no number.
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    }
    // section is a model column, so it is checked against the visible columns before viewColumn
    // maps it, where at() would throw.
    if (section < 0 || section >= columnCount()) {
        return {};
    }
    return columnHeaderData(view_, viewColumn(section), role);
}

Qt::ItemFlags QueryModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace grid
