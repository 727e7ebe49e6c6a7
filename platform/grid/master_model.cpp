#include "platform/grid/master_model.h"

#include "platform/grid/detail_model.h"
#include "platform/grid/qt_text.h"
#include "platform/grid/table_view.h"

namespace grid {
namespace {

constexpr int kKindShift = 62;
constexpr quintptr kIdMask = (quintptr{1} << kKindShift) - 1;

}  // namespace

MasterModel::MasterModel(TableView& view, QObject* parent)
    : QAbstractItemModel(parent), view_(view) {}

void MasterModel::rebuild(bool withDetail) {
    beginResetModel();
    columns_ = view_.visibleColumns();
    tree_ = RowTree(view_, withDetail);
    endResetModel();
}

quintptr MasterModel::encode(const RowNode& node) {
    return (static_cast<quintptr>(node.kind) << kKindShift) | (node.id & kIdMask);
}

RowNode MasterModel::nodeOf(const QModelIndex& index) {
    const quintptr id = index.internalId();
    return {static_cast<RowKind>(id >> kKindShift), static_cast<size_t>(id & kIdMask)};
}

QModelIndex MasterModel::indexOf(const RowNode& node, int column) const {
    return createIndex(static_cast<int>(tree_.position(node)), column, encode(node));
}

QModelIndex MasterModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= columnCount()) {
        return {};
    }
    if (!parent.isValid()) {
        const auto& top = tree_.topLevel();
        return static_cast<size_t>(row) < top.size()
                   ? createIndex(row, column, encode(top[static_cast<size_t>(row)]))
                   : QModelIndex();
    }
    const RowNode p = nodeOf(parent);
    if (static_cast<size_t>(row) >= tree_.childCount(p)) {
        return {};
    }
    return createIndex(row, column, encode(tree_.child(p, static_cast<size_t>(row))));
}

QModelIndex MasterModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) {
        return {};
    }
    const auto p = tree_.parent(nodeOf(child));
    return p ? indexOf(*p) : QModelIndex();
}

int MasterModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return static_cast<int>(tree_.topLevel().size());
    }
    if (parent.column() != 0) {
        return 0;
    }
    return static_cast<int>(tree_.childCount(nodeOf(parent)));
}

int MasterModel::columnCount(const QModelIndex&) const {
    return static_cast<int>(columns_.size());
}

QVariant MasterModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const RowNode node = nodeOf(index);
    const size_t column = viewColumn(index.column());
    if (node.kind == RowKind::Group) {
        return role == Qt::DisplayRole && index.column() == 0
                   ? QVariant(toQt(tree_.group(node.id).text))
                   : QVariant();
    }
    if (node.kind == RowKind::Detail) {
        return {};
    }
    return cellData(view_, node.id, column, role);
}

QVariant MasterModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
        return {};
    }
    return columnHeaderData(view_, viewColumn(section), role);
}

Qt::ItemFlags MasterModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace grid
