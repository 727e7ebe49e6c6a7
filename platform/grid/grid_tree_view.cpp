#include "platform/grid/grid_tree_view.h"

#include "platform/grid/grid.h"

namespace grid {

GridTreeView::GridTreeView(Grid& grid, QWidget* parent) : QTreeView(parent), grid_(grid) {}

void GridTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (!reverting_ && current.isValid() && !grid_.allowFocus(current)) {
        reverting_ = true;
        selectionModel()->setCurrentIndex(
            previous, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        reverting_ = false;
        return;
    }
    QTreeView::currentChanged(current, previous);
    grid_.followFocus(current);
}

void GridTreeView::focusInEvent(QFocusEvent* event) {
    grid_.setFocusedView(grid_.masterView());
    QTreeView::focusInEvent(event);
}

}  // namespace grid
