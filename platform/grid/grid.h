#pragma once

#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/grid/row_ref.h"
#include "platform/grid/table_view.h"

class QTreeView;

namespace db {
class Query;
}

namespace grid {

class FooterBar;
class GridHeader;
class GridTreeView;
class GroupByBox;
class LinesBand;
class MasterModel;
class QueryModel;

// A data-aware grid of two levels: a master view whose rows may be grouped and sorted, and an
// optional detail view whose lines show under each expanded master row, linked by key fields.
// The grid follows its data sources: it rebuilds its rows whenever they open or close.
//
// The models stand in layers: a flat model over each view's data source, the master model
// (grouping, sorting and each record's lines as its child rows) above them, and the tree,
// whose delegate paints a record's lines as a band with the lines' own columns.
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

    // The rows as shown, top to bottom (with the rows of expanded records' lines).
    std::vector<RowNode> shownRows() const;
    // The selected orders, in the order shown, as tab-separated text with the captions of the
    // columns in the order shown: what Ctrl+C puts on the clipboard.
    QString selectedRowsText() const;
    void copySelection() const;
    // The master footer's text under a view column (empty when none).
    QString footerText(size_t column) const;
    // The detail data source rows linked to a master record.
    const std::vector<size_t>& detailRowsOf(size_t masterDataRow) const;

    QTreeView& treeView() const;
    GridTreeView& tree() const { return *tree_; }
    MasterModel& masterModel() const { return *model_; }
    // The band that paints a record's lines; null without a detail level.
    const LinesBand* linesBand() const { return band_.get(); }
    GroupByBox* groupByBox() const { return groupByBox_; }
    GridHeader& header() const { return *header_; }
    FooterBar* footerBar() const { return footer_; }

  private:
    friend class GridTreeView;
    // The expanded rows, by what survives a new grouping or sorting of the same rows: a
    // record by its data source row, a group by the texts of its groups from the top.
    struct Expanded {
        std::set<size_t> records;
        std::set<std::vector<std::string>> groups;
    };

    void rebuild();
    void relayout();
    void relink();
    void afterRebuild();
    void focusAgain(const std::optional<RowRef>& focused);
    void sizeColumns();
    Expanded expandedRows() const;
    void restore(const Expanded& expanded);
    std::vector<std::string> groupPath(size_t group) const;
    void requireCurrent(const RowRef& row) const;
    bool allowFocus(const QModelIndex& index);
    // Keeps the master data source's current row on the focused record.
    void followFocus(const QModelIndex& index);
    void clicked(const QModelIndex& index);
    void keyDown(int& key, Qt::KeyboardModifiers modifiers);
    void expanded(const QModelIndex& index);
    void showLines(const QModelIndex& record);
    void collapseBelow(const QModelIndex& index);

    TableView master_{"master"};
    std::unique_ptr<TableView> detail_;
    std::map<TableView*, std::pair<db::Query*, int>> links_;
    QueryModel* records_;
    QueryModel* lines_ = nullptr;
    MasterModel* model_;
    std::unique_ptr<LinesBand> band_;
    GridTreeView* tree_;
    GridHeader* header_;
    GroupByBox* groupByBox_;
    FooterBar* footer_;
    std::vector<QString> footerTexts_;
    // Records expanded when the filters hid them.
    std::set<size_t> hiddenExpanded_;
    std::uint64_t generation_ = 0;
    // Set while many rows expand at once: none of them scrolls the view to its lines.
    bool expandingMany_ = false;
};

}  // namespace grid
