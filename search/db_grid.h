#pragma once

#include <QTableView>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/grid/table_view.h"

namespace db {
class Query;
}

namespace grid {
class QueryModel;
}

namespace search {

// The plain data grid of the search dialogs: a read-only table over a query with one column per
// field, bold titles that react to clicks, a row indicator and grid lines. It stands on the
// grids' own view and model over a query, with the columns taken from the fields at each
// opening. The grid's current
// row and the query's current row follow each other.
//
// Columns fit what they show (title and the rows in view); the last visible column also takes
// the room the others leave. A width the user gives a column is kept, by field name, for every
// later opening while the grid lives.
class DbGrid : public QTableView {
  public:
    explicit DbGrid(QWidget* parent = nullptr);
    ~DbGrid() override;

    db::Query* dataSource() const { return query_; }
    void setDataSource(db::Query* query);

    // Hides or shows the column of the field at `fieldIndex` for the current opening of the
    // query (also from the query's afterOpen, before the grid has taken the new rows).
    void setColumnVisible(size_t fieldIndex, bool visible);
    bool columnVisible(size_t fieldIndex) const;
    // The field name a column shows.
    std::string columnFieldName(int column) const;

    // Run inside the guard: a click on a column title, a double click on a cell.
    std::function<void(int column)> onTitleClick;
    std::function<void()> onDblClick;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void queryChanged(bool opened);
    // Shows the query's rows and fields as they now are.
    void showQuery();
    void measureColumns();
    int fittingWidth(int column) const;
    void fitColumns();
    void applyHiddenColumns();
    void followQuery();
    void currentRowChanged(const QModelIndex& current);

    grid::TableView view_{"DBGrid"};
    grid::QueryModel* model_;
    db::Query* query_ = nullptr;
    int link_ = 0;
    std::vector<bool> hidden_;
    std::vector<int> fittingWidths_;
    std::map<std::string, int> userWidths_;
    bool syncing_ = false;
    bool sizing_ = false;
};

}  // namespace search
