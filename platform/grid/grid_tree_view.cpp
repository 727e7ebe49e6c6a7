#include "platform/grid/grid_tree_view.h"

#include "platform/grid/grid.h"
#include "platform/grid/master_model.h"

namespace grid {

GridTreeView::GridTreeView(Grid& grid, QWidget* parent) : QTreeView(parent), grid_(grid) {}

void GridTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The row that holds an expanded record's lines is not a row of the view: the arrow keys
    // that would step into it stay on the record, and its lines take the focus themselves.
    const bool refused =
        !reverting_ && current.isValid() &&
        (MasterModel::nodeOf(current).kind == RowKind::Detail || !grid_.allowFocus(current));
    if (refused) {
        reverting_ = true;
        selectionModel()->setCurrentIndex(
            previous.isValid() ? previous : current.parent(),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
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
