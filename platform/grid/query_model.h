#pragma once

#include <QAbstractTableModel>
#include <vector>

namespace grid {

class TableView;

// The rows of a view's data source for Qt's views: one row per data source row, over the
// view's visible columns, read where the data source holds them (the model keeps no copy).
// Its owner calls reload() whenever the data source opens or closes, or the columns change.
class QueryModel : public QAbstractTableModel {
  public:
    explicit QueryModel(TableView& view, QObject* parent = nullptr);

    TableView& view() const { return view_; }
    void reload();
    // The view's column shown at a model column.
    size_t viewColumn(int modelColumn) const {
        return columns_.at(static_cast<size_t>(modelColumn));
    }
    // The view's columns, in model column order.
    const std::vector<size_t>& shownColumns() const { return columns_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    TableView& view_;
    std::vector<size_t> columns_;
};

// Qt roles of a data cell of a view: display text, check state, alignment.
QVariant cellData(const TableView& view, size_t row, size_t column, int role);
QVariant columnHeaderData(const TableView& view, size_t column, int role);

}  // namespace grid
