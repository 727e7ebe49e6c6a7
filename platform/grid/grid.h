#pragma once

#include <QWidget>
#include <map>
#include <memory>
#include <optional>

#include "platform/grid/detail_index.h"
#include "platform/grid/row_ref.h"
#include "platform/grid/table_view.h"

class QTreeView;

namespace db {
class Query;
}

namespace grid {

class DetailPanel;
class FooterBar;
class GroupByBox;
class MasterModel;
class GridTreeView;

// A data-aware grid of two levels: a master view whose rows may be grouped and sorted, and an
// optional detail view whose lines show under each expanded master row, linked by key fields.
// The grid follows its data sources: it rebuilds its rows whenever they open or close.
class Grid : public QWidget {
  public:
    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    TableView& masterView() { return master_; }
    const TableView& masterView() const { return master_; }
    // Adds the detail level (once).
    TableView& addDetailView(std::string name);
    TableView* detailView() const { return detail_.get(); }

    // Binds a view to its data source and follows it.
    void setDataSource(TableView& view, db::Query* query);
    // Applies a change of columns, footers or styles made after construction.
    void refreshLayout();

    // Incremented on every rebuild of the rows; RowRefs of another generation are refused.
    std::uint64_t generation() const { return generation_; }
    std::optional<RowRef> focusedRow() const;
    RowRef recordRow(size_t dataRow) const { return {generation_, {RowKind::Record, dataRow}}; }
    void focusRow(const RowRef& row);

    // Expanding a record shows its lines; expanding a group shows its records. Recursive
    // expands (or collapses) every row below too. A RowRef that no longer belongs to the view
    // raises core::Error.
    void expand(const RowRef& row, bool recursive);
    void collapse(const RowRef& row, bool recursive);
    bool isExpanded(const RowRef& row) const;
    void expandAll();
    void collapseAll();

    // The master rows as shown, top to bottom, and whether each is expanded.
    std::vector<RowNode> shownRows() const;
    // The detail lines under an expanded record, or null.
    DetailPanel* detailPanel(size_t masterDataRow) const;
    // The master footer's text under a view column (empty when none).
    QString footerText(size_t column) const;
    // The detail data source rows linked to a master record.
    const std::vector<size_t>& detailRowsOf(size_t masterDataRow) const;

    QTreeView& treeView() const;
    MasterModel& masterModel() const { return *model_; }
    GroupByBox* groupByBox() const { return groupByBox_; }
    FooterBar* footerBar() const { return footer_; }

  private:
    friend class GridTreeView;
    void rebuild();
    void sizeColumns();
    void rebuildDetailIndex();
    void attachPanel(const QModelIndex& recordIndex);
    void detachPanel(size_t masterDataRow);
    void clearPanels();
    void requireCurrent(const RowRef& row) const;
    bool allowFocus(const QModelIndex& index);
    // Keeps the master data source's current row on the focused record.
    void followFocus(const QModelIndex& index);
    void clicked(const QModelIndex& index);
    void collapseBelow(const QModelIndex& index);
    std::optional<int> rowHeight(const QModelIndex& index) const;

    TableView master_{"master"};
    std::unique_ptr<TableView> detail_;
    std::map<TableView*, std::pair<db::Query*, int>> links_;
    MasterModel* model_;
    GridTreeView* tree_;
    GroupByBox* groupByBox_;
    FooterBar* footer_;
    DetailIndex detailIndex_;
    std::map<size_t, DetailPanel*> panels_;
    std::vector<QString> footerTexts_;
    std::uint64_t generation_ = 0;
};

}  // namespace grid
