/*
 * Joins a flat QueryModel over the master view, the MasterModel that groups and sorts it, a
 * GridTreeView with its own header and delegate, a group-by box and a footer into one widget, and
 * keeps them in step with the data sources. Changes come in by three paths. rebuild takes new
 * master rows, increments generation_ and drops all expansion state. relayout takes a new grouping
 * or sorting of the same rows and restores expanded groups by path and records by data row. relink
 * takes new lines under the same records. All three end in afterRebuild, which sizes the columns,
 * spans the group rows, recomputes the footer texts and refreshes the group-by box.
 */
#include "platform/grid/grid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/grid/footer_bar.h"
#include "platform/grid/grid_delegate.h"
#include "platform/grid/grid_header.h"
#include "platform/grid/grid_tree_view.h"
#include "platform/grid/group_by_box.h"
#include "platform/grid/lines_band.h"
#include "platform/grid/master_model.h"
#include "platform/grid/qt_text.h"
#include "platform/grid/query_model.h"
#include "platform/grid/tab_separated.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/guard.h"
#include "platform/ui/keyboard.h"

namespace grid {

// Members are built in declaration order: master_ first, then records_ over it, then model_ over
// records_. Each one can therefore take the one before it.
Grid::Grid(QWidget* parent)
    : QWidget(parent),
      records_(new QueryModel(master_, this)),
      model_(new MasterModel(*records_, this)),
      tree_(new GridTreeView(*this, this)),
      groupByBox_(new GroupByBox(master_, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(groupByBox_);
    groupByBox_->setObjectName(QStringLiteral("GroupByBox"));
    // The header maps each logical section to the view column it shows, because the model may show
    // only some of the view's columns.
    header_ = new GridHeader(
        master_, [this](int section) { return model_->viewColumn(section); }, tree_);
    tree_->setHeader(header_);
    tree_->setModel(model_);
    // Every row is one line high: the tree places a row without asking its height, however
    // many rows and lines it holds.
    tree_->setUniformRowHeights(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows are chosen as in a spreadsheet (Shift, Ctrl, Ctrl+A) to be copied.
    tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The row is selected as a whole; the focused cell within it carries the focus frame.
    tree_->setAllColumnsShowFocus(false);
    tree_->setItemDelegate(new GridDelegate(*this, tree_));
    layout->addWidget(tree_, 1);
    // A section whose view column lies past footerTexts_ shows an empty cell. This covers the time
    // before afterRebuild has sized that vector.
    footer_ = new FooterBar(
        *tree_->header(), *tree_,
        [this](int section) {
            const size_t column = model_->viewColumn(section);
            return column < footerTexts_.size() ? footerTexts_[column] : QString();
        },
        [this](int section) { return master_.footerAlignment(model_->viewColumn(section)); }, this);
    layout->addWidget(footer_);

    ui::setWantsReturn(tree_);
    ui::setWantsReturn(tree_->viewport());
    ui::setOnKeyDown(
        tree_, [this](int& key, Qt::KeyboardModifiers modifiers) { keyDown(key, modifiers); });
    ui::connect(tree_, &QTreeView::expanded, this,
                [this](const QModelIndex& index) { expanded(index); });
    ui::connect(tree_, &QTreeView::clicked, this,
                [this](const QModelIndex& index) { clicked(index); });
    // A new grouping or sorting in the master view goes through relayout, so expansion survives
    // it. The destructor clears this hook before anything else.
    master_.onLayoutChanged = [this] { relayout(); };
    // Builds the first rows and applies the visibility and fonts the master view starts with.
    refreshLayout();
}

Grid::~Grid() {
    master_.onLayoutChanged = nullptr;
    // Unhooks from every query that still lives. A link whose query was destroyed holds a null
    // pointer and is skipped.
    for (auto& [view, link] : links_) {
        if (link.first) {
            link.first->removeDataLink(link.second);
        }
    }
    // The footer follows the tree's header and the tree paints from the views: both go before
    // the views they refer to.
    delete footer_;
    delete tree_;
}

TableView& Grid::addDetailView(std::string name) {
    // A second call throws before any member is touched.
    if (detail_) {
        throw core::Error("The grid has a detail level already");
    }
    detail_ = std::make_unique<TableView>(std::move(name));
    // Order matters: the lines' model and band need the detail view, and only then can the master
    // model take the lines model and give each record its child rows.
    lines_ = new QueryModel(*detail_, this);
    band_ = std::make_unique<LinesBand>(*detail_, *model_);
    model_->setLines(lines_);
    afterRebuild();
    return *detail_;
}

void Grid::setDataSource(TableView& view, db::Query* query) {
    // The old link is removed first, so a view never follows two queries at once.
    if (auto it = links_.find(&view); it != links_.end() && it->second.first) {
        it->second.first->removeDataLink(it->second.second);
    }
    view.setDataSource(query);
    // A master source changes the rows themselves, so it needs rebuild. A detail source only
    // changes the lines under the same records, so relink is enough.
    const auto follow = [this, &view] { &view == &master_ ? rebuild() : relink(); };
    // A null query unbinds the view. Its link is forgotten and the grid follows at once, with no
    // source.
    if (!query) {
        links_.erase(&view);
        follow();
        return;
    }
    const int id =
        query->addDataLink([this, &view, follow](db::Query&, db::Query::DataEvent event) {
            // When the query is destroyed, its pointer is cleared, so neither the destructor nor a
            // later setDataSource calls removeDataLink on a query that is gone.
            if (event == db::Query::DataEvent::Destroyed) {
                links_[&view].first = nullptr;
                view.setDataSource(nullptr);
            }
            // Every event the query reports, Destroyed included, rebuilds or relinks the grid.
            follow();
        });
    links_[&view] = {query, id};
    follow();
}

void Grid::refreshLayout() {
    groupByBox_->setVisible(master_.showGroupByBox);
    footer_->setVisible(master_.showFooter);
    QFont headerFont = master_.styles.headerFont;
    headerFont.setBold(true);
    tree_->header()->setFont(headerFont);
    // The footer keeps its own font only when that font is bold; otherwise it takes the bold
    // header font.
    footer_->setFont(master_.styles.footerFont.bold() ? master_.styles.footerFont : headerFont);
    // The lines' columns may have changed too.
    model_->relink();
    rebuild();
    header_->followFilterRow();
}

// New rows: whatever was expanded or remembered belongs to the rows that went.
void Grid::rebuild() {
    // Incrementing generation_ makes requireCurrent refuse every RowRef taken before this point.
    ++generation_;
    hiddenExpanded_.clear();
    model_->rebuild();
    afterRebuild();
    if (model_->rowCount() > 0) {
        tree_->setCurrentIndex(model_->index(0, 0));
    }
}

// The same rows grouped or sorted anew: what the user expanded stays expanded.
void Grid::relayout() {
    // A record the filters hide keeps its expansion for when it shows again.
    Expanded kept = expandedRows();
    // Records that were expanded while hidden, and that are still hidden now, are added back.
    // Without this, their expansion would be lost after one pass.
    for (size_t record : hiddenExpanded_) {
        if (!model_->tree().holds(record)) {
            kept.records.insert(record);
        }
    }
    const std::optional<RowRef> focused = focusedRow();
    // Grouping or sorting anew moves rows to other places, so old RowRefs are refused here too.
    ++generation_;
    model_->rebuild();
    afterRebuild();
    restore(kept);
    hiddenExpanded_.clear();
    // After restore, records still missing from the tree are remembered for later. Records the
    // tree holds were expanded and leave the set.
    for (size_t record : kept.records) {
        if (!model_->tree().holds(record)) {
            hiddenExpanded_.insert(record);
        }
    }
    focusAgain(focused);
}

// The focus goes back to the record it was on when that record is still in view: focusing a
// record would expand the groups it stands in.
void Grid::focusAgain(const std::optional<RowRef>& focused) {
    // Only a record's focus is brought back. A group or lines row, or a record the filters now
    // hide, falls back to the first row.
    const bool held =
        focused && focused->node.kind == RowKind::Record && model_->tree().holds(focused->node.id);
    QModelIndex index = held ? model_->indexOf(focused->node) : QModelIndex();
    // If any ancestor is collapsed, the index is dropped, because making it current would open
    // that ancestor.
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
        if (!tree_->isExpanded(parent)) {
            index = QModelIndex();
            break;
        }
    }
    // With no rows, the index stays invalid and the tree has no current row.
    if (!index.isValid() && model_->rowCount() > 0) {
        index = model_->index(0, 0);
    }
    tree_->setCurrentIndex(index);
}

// New lines under the same records.
void Grid::relink() {
    // relink leaves generation_ as it is, so RowRefs taken before it are still accepted.
    const Expanded kept = expandedRows();
    const std::optional<RowRef> focused = focusedRow();
    model_->relink();
    afterRebuild();
    restore(kept);
    focusAgain(focused);
}

void Grid::afterRebuild() {
    sizeColumns();
    const RowTree& tree = model_->tree();
    // Group rows span all columns so that their text and sums can run across the row;
    // GridDelegate::paintGroupRow paints them.
    for (size_t g = 0; g < tree.groupCount(); ++g) {
        const QModelIndex index = model_->indexOf({RowKind::Group, g});
        tree_->setFirstColumnSpanned(index.row(), index.parent(), true);
    }
    // footerTexts_ is indexed by view column. Columns without a footer item stay empty, and the
    // footer's callback maps sections onto this vector.
    footerTexts_.assign(master_.columns().size(), QString());
    for (size_t column = 0; column < master_.columns().size(); ++column) {
        if (const FooterItem* item = master_.footerItemFor(column)) {
            footerTexts_[column] = toQt(master_.summaryText(*item, tree.records()));
        }
    }
    footer_->setLeadText(toQt(master_.rowCountText(tree.records().size())));
    // Columns are widened only after the texts are set, so each new sum is measured.
    footer_->widenColumnsToFit();
    footer_->update();
    groupByBox_->refresh();
}

void Grid::sizeColumns() {
    // Each level of grouping indents the records once more, and the indentation comes out of
    // the first column: it grows by as much, so that its values stay in view.
    const int grouping = tree_->indentation() * static_cast<int>(master_.groupedColumns().size());
    QHeaderView& header = *tree_->header();
    for (int section = 0; section < model_->columnCount(); ++section) {
        const int designed = master_.columns()[model_->viewColumn(section)].width;
        // A caption never shows cut: the column is at least as wide as its caption.
        const int width = std::max(designed, header.sectionSizeHint(section));
        // Only section 0 gets the extra width, because the tree indents only the first column.
        tree_->setColumnWidth(section, section == 0 ? width + grouping : width);
    }
    // The band measures after the tree's columns have their final widths.
    if (band_) {
        band_->measure(*tree_);
    }
}

std::vector<std::string> Grid::groupPath(size_t group) const {
    std::vector<std::string> path;
    // The loop climbs from the group to the top and inserts each text at the front, so the path
    // reads from the top down. A group "Porto" under "North" gives {"North", "Porto"}.
    for (std::optional<size_t> g = group; g; g = model_->tree().group(*g).parent) {
        path.insert(path.begin(), model_->tree().group(*g).text);
    }
    return path;
}

Grid::Expanded Grid::expandedRows() const {
    Expanded expanded;
    // The walk only goes down into expanded groups. An expanded record is recorded by its data
    // row, and its children, the lines, are not walked.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int i = 0, n = model_->rowCount(parent); i < n; ++i) {
            const QModelIndex child = model_->index(i, 0, parent);
            if (!tree_->isExpanded(child)) {
                continue;
            }
            const RowNode node = MasterModel::nodeOf(child);
            if (node.kind == RowKind::Record) {
                expanded.records.insert(node.id);
            } else if (node.kind == RowKind::Group) {
                expanded.groups.insert(groupPath(node.id));
                walk(child);
            }
        }
    };
    walk(QModelIndex());
    return expanded;
}

void Grid::restore(const Expanded& expanded) {
    // expandingMany_ is set only for this scope. expanded() then fits each record's band but does
    // not scroll the view to the lines.
    const QScopedValueRollback many(expandingMany_, true);
    const RowTree& tree = model_->tree();
    for (size_t g = 0; g < tree.groupCount(); ++g) {
        // Groups match by path, so a group whose texts from the top equal those of one expanded
        // before opens again, whatever its new index.
        if (expanded.groups.count(groupPath(g))) {
            tree_->expand(model_->indexOf({RowKind::Group, g}));
        }
    }
    for (size_t record : expanded.records) {
        // Records the filters hide are skipped here; relayout remembers them in hiddenExpanded_.
        if (tree.holds(record)) {
            tree_->expand(model_->indexOf({RowKind::Record, record}));
        }
    }
}

void Grid::expanded(const QModelIndex& index) {
    const RowNode node = MasterModel::nodeOf(index);
    // Only a record in a grid with a detail level needs anything; expanding a group needs nothing
    // more.
    if (band_ && node.kind == RowKind::Record) {
        // The band is fitted on every expansion of a record, even when many expand together; only
        // the scrolling is skipped then.
        band_->fitFooterOf(node.id, *tree_);
        if (!expandingMany_) {
            showLines(index);
        }
    }
}

// An order expanded at the foot of the view shows its lines: the view scrolls as far as they
// need, never so far that the order itself leaves the view, and never sideways.
void Grid::showLines(const QModelIndex& record) {
    const int rows = model_->rowCount(record);
    if (rows == 0) {
        return;
    }
    QScrollBar& sideways = *tree_->horizontalScrollBar();
    const int across = sideways.value();
    // The view scrolls to the last line first and then to the record. The second scroll moves only
    // if the first pushed the record out of view, so the record always stays visible.
    tree_->scrollTo(model_->index(rows - 1, 0, record));
    tree_->scrollTo(record);
    // scrollTo may scroll sideways to bring column 0 into view, so the earlier horizontal position
    // is put back.
    sideways.setValue(across);
}

const std::vector<size_t>& Grid::detailRowsOf(size_t masterDataRow) const {
    return model_->linesOf(masterDataRow);
}

std::optional<RowRef> Grid::focusedRow() const {
    const QModelIndex current = tree_->currentIndex();
    if (!current.isValid()) {
        return std::nullopt;
    }
    // The RowRef carries the current generation and stays good until the next rebuild or relayout.
    return RowRef{generation_, MasterModel::nodeOf(current)};
}

void Grid::requireCurrent(const RowRef& row) const {
    if (row.generation != generation_) {
        throw core::Error("The row no longer belongs to the view");
    }
}

void Grid::focusRow(const RowRef& row) {
    requireCurrent(row);
    tree_->setCurrentIndex(model_->indexOf(row.node));
}

// Without a canFocusRecord hook, every row may take the focus. With the hook, its answer decides,
// for a row of any kind, and the hook gets a RowRef of the current generation.
bool Grid::allowFocus(const QModelIndex& index) {
    bool allowed = true;
    if (master_.canFocusRecord) {
        const RowRef row{generation_, MasterModel::nodeOf(index)};
        ui::guarded(tree_, [&] { allowed = master_.canFocusRecord(master_, row); });
    }
    return allowed;
}

void Grid::followFocus(const QModelIndex& index) {
    db::Query* source = master_.dataSource();
    // There is nothing to follow without a valid index or an active master source.
    if (!index.isValid() || !source || !source->active()) {
        return;
    }
    const RowNode node = MasterModel::nodeOf(index);
    // Only record rows move the source, and only to an id below its recordCount.
    if (node.kind == RowKind::Record && node.id < source->recordCount()) {
        ui::guarded(tree_, [&] { source->moveTo(node.id); });
    }
}

// Keys go to the view whose row has the focus: a line's to the lines' view.
void Grid::keyDown(int& key, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = tree_->currentIndex();
    // A lines row sends the key to the detail view. Without a detail view, view is null and the
    // key is left alone.
    const bool onLines = current.isValid() && isLinesRow(MasterModel::nodeOf(current).kind);
    TableView* view = onLines ? detail_.get() : &master_;
    if (view && view->onKeyDown) {
        view->onKeyDown(*view, key, modifiers);
    }
}

void Grid::clicked(const QModelIndex& index) {
    const RowNode node = MasterModel::nodeOf(index);
    if (node.kind != RowKind::Record) {
        return;
    }
    // A click on a hyperlink column's cell calls that column's onStart with the record's data row;
    // a click on any other column does nothing.
    Column& column = master_.columns()[model_->viewColumn(index.column())];
    if (column.kind == ColumnKind::Hyperlink && column.onStart) {
        column.onStart(master_, node.id);
    }
}

void Grid::expand(const RowRef& row, bool recursive) {
    requireCurrent(row);
    // Placing the rows of a group of many records takes a moment.
    const ui::HourglassCursor busy;
    const QModelIndex index = model_->indexOf(row.node);
    if (recursive) {
        // Only a recursive expansion of a group counts as expanding many. Expanding one record
        // recursively still scrolls the view to its lines.
        const QScopedValueRollback many(expandingMany_, row.node.kind == RowKind::Group);
        tree_->expandRecursively(index);
    } else {
        tree_->expand(index);
    }
}

// Children are collapsed depth first, before their parent. This way every expanded row below ends
// up collapsed, not just hidden under a collapsed parent.
void Grid::collapseBelow(const QModelIndex& index) {
    for (int i = 0, n = model_->rowCount(index); i < n; ++i) {
        const QModelIndex child = model_->index(i, 0, index);
        if (tree_->isExpanded(child)) {
            collapseBelow(child);
            tree_->collapse(child);
        }
    }
}

void Grid::collapse(const RowRef& row, bool recursive) {
    requireCurrent(row);
    const QModelIndex index = model_->indexOf(row.node);
    if (recursive) {
        collapseBelow(index);
    }
    tree_->collapse(index);
}

bool Grid::isExpanded(const RowRef& row) const {
    requireCurrent(row);
    return tree_->isExpanded(model_->indexOf(row.node));
}

void Grid::expandAll() {
    // Expanding everything never scrolls the view to any record's lines.
    const QScopedValueRollback many(expandingMany_, true);
    tree_->expandAll();
}

void Grid::collapseAll() {
    // Starting from the invisible root collapses every expanded row at every depth.
    collapseBelow(QModelIndex());
}

std::vector<RowNode> Grid::shownRows() const {
    std::vector<RowNode> rows;
    // The walk goes down only into expanded rows, so the list holds just the rows a user can
    // scroll to, including the lines rows of expanded records.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int i = 0, n = model_->rowCount(parent); i < n; ++i) {
            const QModelIndex child = model_->index(i, 0, parent);
            rows.push_back(MasterModel::nodeOf(child));
            if (tree_->isExpanded(child)) {
                walk(child);
            }
        }
    };
    walk(QModelIndex());
    return rows;
}

QString Grid::selectedRowsText() const {
    std::vector<size_t> rows;
    const QItemSelectionModel& selection = *tree_->selectionModel();
    // Only selected record rows count, in the order shown; selected group or lines rows add
    // nothing.
    for (const RowNode& node : shownRows()) {
        if (node.kind == RowKind::Record && selection.isSelected(model_->indexOf(node))) {
            rows.push_back(node.id);
        }
    }
    std::vector<size_t> columns;
    const QHeaderView& header = *tree_->header();
    // Columns follow the visual order of the sections, skip hidden ones and are mapped to view
    // columns for tabSeparated.
    for (int visual = 0; visual < header.count(); ++visual) {
        const int section = header.logicalIndex(visual);
        if (!header.isSectionHidden(section)) {
            columns.push_back(model_->viewColumn(section));
        }
    }
    return tabSeparated(master_, columns, rows);
}

void Grid::copySelection() const {
    QGuiApplication::clipboard()->setText(selectedRowsText());
}

QString Grid::footerText(size_t column) const {
    return column < footerTexts_.size() ? footerTexts_[column] : QString();
}

QTreeView& Grid::treeView() const {
    return *tree_;
}

}  // namespace grid
