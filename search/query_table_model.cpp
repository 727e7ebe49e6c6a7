/*
 * Exposes the rows of a db::Query to Qt views, read-only, reading every count, cell and header
 * straight from the query. Because nothing is cached, views see a new result only after reload()
 * resets the model. A missing or closed query shows no rows and no columns.
 */
#include "search/query_table_model.h"

#include "platform/db/query.h"

namespace search {

void QueryTableModel::setQuery(db::Query* query) {
    query_ = query;
    reload();
}

void QueryTableModel::reload() {
    // An empty reset is enough: no rows are kept here, so views simply ask again for counts and
    // cells.
    beginResetModel();
    endResetModel();
}

bool QueryTableModel::showsRows() const {
    return query_ && query_->active();
}

int QueryTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: any valid parent has no children.
    return parent.isValid() || !showsRows() ? 0 : static_cast<int>(query_->recordCount());
}

int QueryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !showsRows() ? 0 : static_cast<int>(query_->fieldCount());
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !showsRows()) {
        return {};
    }
    db::Field& field = query_->field(static_cast<size_t>(index.column()));
    if (role == Qt::DisplayRole) {
        return QString::fromStdString(field.displayTextAt(static_cast<size_t>(index.row())));
    }
    if (role == Qt::TextAlignmentRole) {
        // Integer and float fields are aligned right, everything else left, all centred
        // vertically.
        const bool number =
            field.dataType() == db::FieldType::Integer || field.dataType() == db::FieldType::Float;
        return static_cast<int>((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        // Vertical headers are empty, so no row numbers show.
        return QString();
    }
    if (!showsRows() || section < 0 || section >= columnCount()) {
        return {};
    }
    return QString::fromStdString(query_->field(static_cast<size_t>(section)).fieldName());
}

Qt::ItemFlags QueryTableModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace search
