#include "platform/grid/grid.h"

#include <QHeaderView>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/grid/cell_delegate.h"
#include "platform/grid/detail_panel.h"
#include "platform/grid/footer_bar.h"
#include "platform/grid/grid_header.h"
#include "platform/grid/grid_tree_view.h"
#include "platform/grid/group_by_box.h"
#include "platform/grid/master_model.h"
#include "platform/grid/qt_text.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/guard.h"
#include "platform/ui/keyboard.h"

namespace grid {

Grid::Grid(QWidget* parent)
    : QWidget(parent),
      model_(new MasterModel(master_, this)),
      tree_(new GridTreeView(*this, this)),
      groupByBox_(new GroupByBox(master_, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(groupByBox_);
    groupByBox_->setObjectName(QStringLiteral("GroupByBox"));
    tree_->setHeader(new GridHeader(
        master_, [this](int section) { return model_->viewColumn(section); }, tree_));
    tree_->setModel(model_);
    tree_->setUniformRowHeights(false);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The row is selected as a whole; the focused cell within it carries the focus frame.
    tree_->setAllColumnsShowFocus(false);
    tree_->setItemDelegate(new CellDelegate(
        [this](const QModelIndex& index) -> std::optional<CellSource> {
            const RowNode node = MasterModel::nodeOf(index);
            if (node.kind != RowKind::Record) {
                return std::nullopt;
            }
            return CellSource{&master_, node.id, model_->viewColumn(index.column())};
        },
        [this](const QModelIndex& index) { return rowHeight(index); }, tree_));
    layout->addWidget(tree_, 1);
    footer_ = new FooterBar(
        *tree_->header(), *tree_,
        [this](int section) {
            const size_t column = model_->viewColumn(section);
            return column < footerTexts_.size() ? footerTexts_[column] : QString();
        },
        [this](int section) {
            return toQt(master_.columns()[model_->viewColumn(section)].footerAlignment);
        },
        this);
    layout->addWidget(footer_);

    ui::setWantsReturn(tree_);
    ui::setWantsReturn(tree_->viewport());
    ui::setOnKeyDown(tree_, [this](int& key, Qt::KeyboardModifiers modifiers) {
        if (master_.onKeyDown) {
            master_.onKeyDown(master_, key, modifiers);
        }
    });
    ui::connect(tree_, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (MasterModel::nodeOf(index).kind == RowKind::Record) {
            attachPanel(index);
        }
    });
    ui::connect(tree_, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        const RowNode node = MasterModel::nodeOf(index);
        if (node.kind == RowKind::Record) {
            detachPanel(node.id);
        }
    });
    ui::connect(tree_, &QTreeView::clicked, this,
                [this](const QModelIndex& index) { clicked(index); });
    master_.onLayoutChanged = [this] { rebuild(); };
    refreshLayout();
}

Grid::~Grid() {
    master_.onLayoutChanged = nullptr;
    for (auto& [view, link] : links_) {
        if (link.first) {
            link.first->removeDataLink(link.second);
        }
    }
    // The footer follows the tree's header and the panels read the views: both go before the
    // views they refer to.
    delete footer_;
    delete tree_;
}

TableView& Grid::addDetailView(std::string name) {
    if (detail_) {
        throw core::Error("The grid has a detail level already");
    }
    detail_ = std::make_unique<TableView>(std::move(name));
    return *detail_;
}

void Grid::setDataSource(TableView& view, db::Query* query) {
    if (auto it = links_.find(&view); it != links_.end() && it->second.first) {
        it->second.first->removeDataLink(it->second.second);
    }
    view.setDataSource(query);
    if (!query) {
        links_.erase(&view);
        return;
    }
    const int id = query->addDataLink([this, &view](db::Query&, db::Query::DataEvent event) {
        if (event == db::Query::DataEvent::Destroyed) {
            links_[&view].first = nullptr;
            view.setDataSource(nullptr);
        }
        if (&view == &master_) {
            rebuild();
        } else {
            rebuildDetailIndex();
        }
    });
    links_[&view] = {query, id};
    &view == &master_ ? rebuild() : rebuildDetailIndex();
}

void Grid::refreshLayout() {
    groupByBox_->setVisible(master_.showGroupByBox);
    footer_->setVisible(master_.showFooter);
    QFont headerFont = master_.styles.headerFont;
    headerFont.setBold(true);
    tree_->header()->setFont(headerFont);
    footer_->setFont(master_.styles.footerFont.bold() ? master_.styles.footerFont : headerFont);
    rebuild();
}

void Grid::rebuild() {
    clearPanels();
    ++generation_;
    model_->rebuild(detail_ != nullptr);
    sizeColumns();
    const RowTree& tree = model_->tree();
    for (size_t g = 0; g < tree.groupCount(); ++g) {
        const QModelIndex index = model_->indexOf({RowKind::Group, g});
        tree_->setFirstColumnSpanned(index.row(), index.parent(), true);
    }
    footerTexts_.assign(master_.columns().size(), QString());
    for (size_t column = 0; column < master_.columns().size(); ++column) {
        if (const FooterItem* item = master_.footerItemFor(column)) {
            footerTexts_[column] = toQt(master_.summaryText(*item, tree.records()));
        }
    }
    footer_->widenColumnsToFit();
    footer_->update();
    groupByBox_->refresh();
    if (!tree.topLevel().empty()) {
        tree_->setCurrentIndex(model_->indexOf(tree.topLevel().front()));
    }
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
        tree_->setColumnWidth(section, section == 0 ? width + grouping : width);
    }
}

void Grid::rebuildDetailIndex() {
    detailIndex_ = detail_ ? DetailIndex(*detail_) : DetailIndex();
    std::vector<QModelIndex> expanded;
    for (const auto& [row, panel] : panels_) {
        expanded.push_back(model_->indexOf({RowKind::Record, row}));
    }
    clearPanels();
    for (const QModelIndex& index : expanded) {
        attachPanel(index);
    }
}

const std::vector<size_t>& Grid::detailRowsOf(size_t masterDataRow) const {
    if (!detail_) {
        static const std::vector<size_t> none;
        return none;
    }
    return detailIndex_.rowsFor(master_.fieldValue(masterDataRow, detail_->masterKeyFieldName));
}

void Grid::attachPanel(const QModelIndex& recordIndex) {
    const size_t row = MasterModel::nodeOf(recordIndex).id;
    if (!detail_ || panels_.count(row)) {
        return;
    }
    auto* panel = new DetailPanel(*detail_, detailRowsOf(row), tree_->viewport());
    panels_[row] = panel;
    const QModelIndex detailIndex = model_->index(0, 0, recordIndex);
    tree_->setIndexWidget(detailIndex, panel);
    panel->show();
    // The row's height comes from the panel now attached.
    model_->dataChanged(detailIndex, detailIndex);
}

void Grid::detachPanel(size_t masterDataRow) {
    auto it = panels_.find(masterDataRow);
    if (it == panels_.end()) {
        return;
    }
    DetailPanel* panel = it->second;
    panels_.erase(it);
    // The tree lets go of the panel at once, so that it no longer places it, and deletes it
    // once the current event is over: the panel may be what sent it.
    panel->hide();
    tree_->setIndexWidget(model_->indexOf({RowKind::Detail, masterDataRow}), nullptr);
}

void Grid::clearPanels() {
    for (auto& [row, panel] : panels_) {
        panel->hide();
        panel->deleteLater();
    }
    panels_.clear();
}

std::optional<int> Grid::rowHeight(const QModelIndex& index) const {
    const RowNode node = MasterModel::nodeOf(index);
    if (node.kind != RowKind::Detail) {
        return std::nullopt;
    }
    auto it = panels_.find(node.id);
    return it == panels_.end() ? 0 : it->second->preferredHeight();
}

std::optional<RowRef> Grid::focusedRow() const {
    const QModelIndex current = tree_->currentIndex();
    if (!current.isValid()) {
        return std::nullopt;
    }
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
    if (!index.isValid() || !source || !source->active()) {
        return;
    }
    const RowNode node = MasterModel::nodeOf(index);
    if (node.kind == RowKind::Record && node.id < source->recordCount()) {
        ui::guarded(tree_, [&] { source->moveTo(node.id); });
    }
}

void Grid::clicked(const QModelIndex& index) {
    const RowNode node = MasterModel::nodeOf(index);
    if (node.kind != RowKind::Record) {
        return;
    }
    Column& column = master_.columns()[model_->viewColumn(index.column())];
    if (column.kind == ColumnKind::Hyperlink && column.onStart) {
        column.onStart(master_, node.id);
    }
}

void Grid::expand(const RowRef& row, bool recursive) {
    requireCurrent(row);
    // Building and placing a record's lines takes a moment on a long list.
    const ui::HourglassCursor busy;
    const QModelIndex index = model_->indexOf(row.node);
    if (recursive) {
        tree_->expandRecursively(index);
    } else {
        tree_->expand(index);
    }
}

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
    tree_->expandAll();
}

void Grid::collapseAll() {
    collapseBelow(QModelIndex());
}

std::vector<RowNode> Grid::shownRows() const {
    std::vector<RowNode> rows;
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

DetailPanel* Grid::detailPanel(size_t masterDataRow) const {
    auto it = panels_.find(masterDataRow);
    return it == panels_.end() ? nullptr : it->second;
}

QString Grid::footerText(size_t column) const {
    return column < footerTexts_.size() ? footerTexts_[column] : QString();
}

QTreeView& Grid::treeView() const {
    return *tree_;
}

}  // namespace grid
