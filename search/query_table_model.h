#pragma once

#include <QAbstractTableModel>

namespace db {
class Query;
}

namespace search {

// The rows of an open query for a plain table view, read-only: one column per field, titled
// with the field's name. It holds no copy of the data; cells are read from the query.
class QueryTableModel : public QAbstractTableModel {
  public:
    explicit QueryTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    db::Query* query() const { return query_; }
    // Shows `query` (nullptr for none); call reload() whenever it opens or closes.
    void setQuery(db::Query* query);
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    bool showsRows() const;

    db::Query* query_ = nullptr;
};

}  // namespace search
