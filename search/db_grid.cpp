#include "search/db_grid.h"

#include <QHeaderView>
#include <QScopedValueRollback>

#include "platform/db/query.h"
#include "platform/ui/guard.h"
#include "search/query_table_model.h"

namespace search {

DbGrid::DbGrid(QWidget* parent) : QTableView(parent), model_(new QueryTableModel(this)) {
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
    ui::connect(
        selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current, const QModelIndex&) { currentRowChanged(current); });
}

DbGrid::~DbGrid() {
    setDataSource(nullptr);
}

void DbGrid::setDataSource(db::Query* query) {
    if (query_) {
        query_->removeDataLink(link_);
        query_->afterScroll = nullptr;
    }
    query_ = query;
    hidden_.clear();
    if (query_) {
        link_ = query_->addDataLink([this](db::Query&, db::Query::DataEvent event) {
            if (event == db::Query::DataEvent::Destroyed) {
                query_ = nullptr;
                model_->setQuery(nullptr);
                return;
            }
            queryChanged(event == db::Query::DataEvent::Opened);
        });
        query_->afterScroll = [this](db::Query&) { followQuery(); };
    }
    model_->setQuery(query_);
    applyHiddenColumns();
}

void DbGrid::queryChanged(bool opened) {
    if (!opened) {
        hidden_.clear();
    }
    model_->reload();
    applyHiddenColumns();
    followQuery();
}

void DbGrid::setColumnVisible(size_t fieldIndex, bool visible) {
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
    for (int column = 0; column < model_->columnCount(); ++column) {
        setColumnHidden(column, !columnVisible(static_cast<size_t>(column)));
    }
}

std::string DbGrid::columnFieldName(int column) const {
    return model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
}

// The query moved (a search, a program's navigation): the grid shows its row as current.
void DbGrid::followQuery() {
    if (syncing_ || !query_ || !query_->active() || query_->isEmpty() || model_->rowCount() == 0) {
        return;
    }
    const QScopedValueRollback<bool> busy(syncing_, true);
    const int row = static_cast<int>(query_->currentRow());
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    while (column < model_->columnCount() - 1 && isColumnHidden(column)) {
        ++column;
    }
    setCurrentIndex(model_->index(row, column));
}

// The user moved in the grid: the query follows.
void DbGrid::currentRowChanged(const QModelIndex& current) {
    if (syncing_ || !current.isValid() || !query_ || !query_->active()) {
        return;
    }
    const QScopedValueRollback<bool> busy(syncing_, true);
    query_->moveTo(static_cast<size_t>(current.row()));
}

}  // namespace search
