#pragma once

#include <QAbstractItemModel>
#include <optional>
#include <vector>

#include "platform/grid/detail_index.h"
#include "platform/grid/row_tree.h"

namespace grid {

class QueryModel;
class TableView;

// The data role that tells a row's kind (a RowKind, as an int): the rows of an order's lines
// stand in the same tree as the orders and their groups.
constexpr int kRowKindRole = Qt::UserRole + 1;

// The rows of a master view for Qt's tree view, over the master view's visible columns: the
// view's grouping and sorting above its records and, with a lines level, each record's lines
// as its children (their caption row, the lines, their footer). A group row holds its text in
// the first column and, under each column with a footer sum, the sum of its own records. Cells are
// read from the two flat models below, which read them from the data sources.
class MasterModel : public QAbstractItemModel {
  public:
    MasterModel(QueryModel& records, QObject* parent = nullptr);

    // The lines level, or none. Its rows are linked to their records by the views' key fields.
    void setLines(QueryModel* lines);
    QueryModel* lines() const { return lines_; }
    // Rebuilds the rows from the records, their grouping and sorting.
    void rebuild();
    // Links the lines to their records again, after the lines' data source changed.
    void relink();

    const RowTree& tree() const { return tree_; }
    TableView& view() const;
    // The view's column shown at a model column.
    size_t viewColumn(int modelColumn) const;
    const std::vector<size_t>& shownColumns() const;
    // The lines' data source rows under a record, in data source order.
    const std::vector<size_t>& linesOf(size_t record) const;
    // The lines' data source row of a Line node.
    size_t lineRow(const RowNode& line) const;

    QModelIndex indexOf(const RowNode& node, int column = 0) const;
    static RowNode nodeOf(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    static quintptr encode(const RowNode& node);
    size_t childCount(const RowNode& node) const;
    RowNode child(const RowNode& node, size_t position) const;
    std::optional<RowNode> parentOf(const RowNode& node) const;
    size_t position(const RowNode& node) const;
    size_t shownLines(size_t record) const;
    QVariant linesRowData(const RowNode& node, int column, int role) const;
    QVariant groupData(size_t group, int column, int role) const;
    const std::vector<QString>& subtotalsOf(size_t group) const;

    QueryModel& records_;
    QueryModel* lines_ = nullptr;
    RowTree tree_;
    DetailIndex detailIndex_;
    // Each group's sums under the model's columns, worked out when first asked for.
    mutable std::vector<std::optional<std::vector<QString>>> subtotals_;
};

}  // namespace grid
