#pragma once

#include <QAbstractItemModel>
#include <vector>

#include "platform/grid/row_tree.h"

namespace grid {

class TableView;

// The rows of a master view for Qt's tree view: groups, records and the detail row under each
// record, over the view's visible columns. Reads cells from the data source as Qt asks.
class MasterModel : public QAbstractItemModel {
  public:
    explicit MasterModel(TableView& view, QObject* parent = nullptr);

    // Rebuilds the rows from the data source, its grouping and sorting.
    void rebuild(bool withDetail);
    const RowTree& tree() const { return tree_; }
    TableView& view() const { return view_; }
    // The view's column shown at a model column.
    size_t viewColumn(int modelColumn) const {
        return columns_.at(static_cast<size_t>(modelColumn));
    }

    QModelIndex indexOf(const RowNode& node, int column = 0) const;
    static RowNode nodeOf(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    static quintptr encode(const RowNode& node);

    TableView& view_;
    RowTree tree_;
    std::vector<size_t> columns_;
};

}  // namespace grid
