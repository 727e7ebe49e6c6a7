/*
 * Binds a QTableView to a db::Query through a grid::TableView and a grid::QueryModel, and keeps
 * the two in step. setDataSource attaches a data link and an afterScroll handler to the query.
 * Each later event of the query runs queryChanged, which reloads the model, reapplies hidden
 * columns, measures and fits the widths and moves the grid to the query's row. Moves go both ways:
 * followQuery follows the query and currentRowChanged follows the user, with syncing_ stopping
 * each from echoing the other. sizing_ keeps the grid's own width changes out of userWidths_.
 */
#include "search/db_grid.h"

#include <QHeaderView>
#include <QScopedValueRollback>
#include <algorithm>

#include "platform/db/query.h"
#include "platform/grid/query_model.h"
#include "platform/ui/guard.h"

namespace search {

// view_ is declared before model_ in the class, so it is already built when the model takes it.
DbGrid::DbGrid(QWidget* parent) : QTableView(parent), model_(new grid::QueryModel(view_, this)) {
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(true);
    QFont titleFont = horizontalHeader()->font();
    titleFont.setBold(true);
    horizontalHeader()->setFont(titleFont);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setVisible(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    ui::connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (onTitleClick) {
            onTitleClick(section);
        }
    });
    ui::connect(this, &QAbstractItemView::doubleClicked, this, [this] {
        if (onDblClick) {
            onDblClick();
        }
    });
    // Only widths the user drags are kept: fitColumns sets sizing_ around its own setColumnWidth
    // calls, so those resizes are not recorded.
    ui::connect(horizontalHeader(), &QHeaderView::sectionResized, this,
                [this](int section, int, int width) {
                    if (!sizing_) {
                        userWidths_[columnFieldName(section)] = width;
                    }
                });
    // Connected after setModel, because setModel gives the view a new selection model; a
    // connection made earlier would watch the old one.
    ui::connect(
        selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current, const QModelIndex&) { currentRowChanged(current); });
}

DbGrid::~DbGrid() {
    // Removes the data link and the afterScroll handler, whose lambdas hold this, so the query
    // cannot call back into a destroyed grid.
    setDataSource(nullptr);
}

void DbGrid::setDataSource(db::Query* query) {
    if (query_) {
        query_->removeDataLink(link_);
        query_->afterScroll = nullptr;
    }
    query_ = query;
    // Hidden flags belong to one query, so a new source starts with every column visible.
    hidden_.clear();
    if (query_) {
        link_ = query_->addDataLink([this](db::Query&, db::Query::DataEvent event) {
            // The query is going away: the grid drops it and reloads with no source, without
            // detaching from a query that is being destroyed.
            if (event == db::Query::DataEvent::Destroyed) {
                query_ = nullptr;
                showQuery();
                return;
            }
            queryChanged(event == db::Query::DataEvent::Opened);
        });
        query_->afterScroll = [this](db::Query&) { followQuery(); };
    }
    showQuery();
    applyHiddenColumns();
}

void DbGrid::showQuery() {
    view_.setDataSource(query_);
    view_.setColumnsFromFields();
    model_->reload();
}

void DbGrid::queryChanged(bool opened) {
    // Flags set from the query's afterOpen survive the Opened event that follows; any other event
    // drops them.
    if (!opened) {
        hidden_.clear();
    }
    // Columns must exist before they are hidden, and hiding must be settled before fitting, which
    // skips hidden columns and gives the leftover room to the last visible one.
    showQuery();
    applyHiddenColumns();
    measureColumns();
    fitColumns();
    followQuery();
}

void DbGrid::measureColumns() {
    fittingWidths_.assign(static_cast<size_t>(model_->columnCount()), 0);
    for (int column = 0; column < model_->columnCount(); ++column) {
        fittingWidths_[static_cast<size_t>(column)] = fittingWidth(column);
    }
}

// The title and the rows of one screenful from the top row: measuring every row of a large
// result (as Qt does, up to a thousand, or all of them while the grid is hidden) costs more than
// the search that found them.
int DbGrid::fittingWidth(int column) const {
    int width = horizontalHeader()->sectionSizeHint(column);
    // rowAt gives -1 when no row lies at the top, as with an empty result; that becomes 0, and end
    // clamps to rowCount. Example: a 200-pixel viewport with 20-pixel rows gives a screenful of
    // 10, so rows first to first+10 are measured, the extra one for a partly shown row.
    const int first = std::max(0, rowAt(0));
    const int screenful =
        viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize());
    const int end = std::min(model_->rowCount(), first + screenful + 1);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int gridLine = showGrid() ? 1 : 0;
    for (int row = first; row < end; ++row) {
        const QModelIndex index = model_->index(row, column);
        width = std::max(width,
                         itemDelegateForIndex(index)->sizeHint(option, index).width() + gridLine);
    }
    return width;
}

void DbGrid::fitColumns() {
    const QScopedValueRollback<bool> sizing(sizing_, true);
    int used = 0;
    int last = -1;
    for (int column = 0; column < static_cast<int>(fittingWidths_.size()); ++column) {
        if (isColumnHidden(column)) {
            continue;
        }
        const auto chosen = userWidths_.find(columnFieldName(column));
        const int width = chosen != userWidths_.end() ? chosen->second
                                                      : fittingWidths_[static_cast<size_t>(column)];
        setColumnWidth(column, width);
        used += width;
        last = column;
    }
    // Example: a 500-pixel viewport with visible widths 100 and 150 leaves 250, so the last column
    // becomes 400. A last column the user sized keeps its width, and nothing shrinks when the
    // columns already overflow.
    const int room = viewport()->width() - used;
    if (last >= 0 && room > 0 && !userWidths_.count(columnFieldName(last))) {
        setColumnWidth(last, columnWidth(last) + room);
    }
}

void DbGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    // Rows loaded while the grid was hidden were measured on a viewport of no real height.
    measureColumns();
    fitColumns();
}

void DbGrid::setColumnVisible(size_t fieldIndex, bool visible) {
    // Grows with false, so fields never mentioned stay visible; columnVisible treats indices past
    // the end the same way.
    if (hidden_.size() <= fieldIndex) {
        hidden_.resize(fieldIndex + 1, false);
    }
    hidden_[fieldIndex] = !visible;
    applyHiddenColumns();
}

bool DbGrid::columnVisible(size_t fieldIndex) const {
    return fieldIndex >= hidden_.size() || !hidden_[fieldIndex];
}

void DbGrid::applyHiddenColumns() {
    // The column number is used directly as the field index.
    for (int column = 0; column < model_->columnCount(); ++column) {
        setColumnHidden(column, !columnVisible(static_cast<size_t>(column)));
    }
}

std::string DbGrid::columnFieldName(int column) const {
    return model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
}

// The query moved (a search, a program's navigation): the grid shows its row as current.
void DbGrid::followQuery() {
    // syncing_ is set while the grid is moving the query, so the afterScroll that this causes ends
    // here. The query's row number is used as the model row.
    if (syncing_ || !query_ || !query_->active() || query_->isEmpty() || model_->rowCount() == 0) {
        return;
    }
    const QScopedValueRollback<bool> busy(syncing_, true);
    const int row = static_cast<int>(query_->currentRow());
    // Keeps the column the user is in, stepping right past hidden ones; the last column is taken
    // even when it is hidden.
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    while (column < model_->columnCount() - 1 && isColumnHidden(column)) {
        ++column;
    }
    // setCurrentIndex raises currentRowChanged, which returns at once because syncing_ is set.
    setCurrentIndex(model_->index(row, column));
}

// The user moved in the grid: the query follows.
void DbGrid::currentRowChanged(const QModelIndex& current) {
    if (syncing_ || !current.isValid() || !query_ || !query_->active()) {
        return;
    }
    const QScopedValueRollback<bool> busy(syncing_, true);
    // moveTo fires afterScroll, and its followQuery returns because syncing_ is still set.
    query_->moveTo(static_cast<size_t>(current.row()));
}

}  // namespace search
