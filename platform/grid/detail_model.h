#pragma once

#include <QAbstractTableModel>
#include <vector>

namespace grid {

class TableView;

// The lines of one master row for Qt's table view: given rows of the detail view's data
// source, over its visible columns.
class DetailModel : public QAbstractTableModel {
  public:
    DetailModel(TableView& view, std::vector<size_t> rows, QObject* parent);

    TableView& view() const { return view_; }
    const std::vector<size_t>& rows() const { return rows_; }
    size_t viewColumn(int section) const { return columns_.at(static_cast<size_t>(section)); }
    size_t sourceRow(int row) const { return rows_.at(static_cast<size_t>(row)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    TableView& view_;
    std::vector<size_t> rows_;
    std::vector<size_t> columns_;
};

// Qt roles of a data cell of a view: display text, check state, alignment.
QVariant cellData(const TableView& view, size_t row, size_t column, int role);
QVariant columnHeaderData(const TableView& view, size_t column, int role);

}  // namespace grid
