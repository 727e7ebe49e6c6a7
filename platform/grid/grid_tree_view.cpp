#include "platform/grid/grid_tree_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/grid/grid.h"
#include "platform/grid/master_model.h"
#include "platform/grid/qt_text.h"
#include "platform/lang/localizer.h"
#include "platform/ui/busy_cursor.h"

namespace grid {
namespace {

// The rows from the top level down to the index: the tree shows rows in this order.
std::vector<int> rowPath(QModelIndex index) {
    std::vector<int> path;
    for (; index.isValid(); index = index.parent()) {
        path.push_back(index.row());
    }
    std::reverse(path.begin(), path.end());
    return path;
}

bool shownBefore(const QModelIndex& a, const QModelIndex& b) {
    const std::vector<int> pa = rowPath(a);
    const std::vector<int> pb = rowPath(b);
    return std::lexicographical_compare(pa.begin(), pa.end(), pb.begin(), pb.end());
}

}  // namespace

GridTreeView::GridTreeView(Grid& grid, QWidget* parent) : QTreeView(parent), grid_(grid) {
    setTabKeyNavigation(true);
}

bool GridTreeView::isRecord(const QModelIndex& index) const {
    return index.isValid() && MasterModel::nodeOf(index).kind == RowKind::Record;
}

QModelIndex GridTreeView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = currentIndex();
    if (!isRecord(current)) {
        return QTreeView::moveCursor(action, modifiers);
    }
    switch (action) {
        case MoveRight:
            return neighbourCell(current, +1, false);
        case MoveLeft:
            return neighbourCell(current, -1, false);
        case MoveNext:
            return neighbourCell(current, +1, true);
        case MovePrevious:
            return neighbourCell(current, -1, true);
        case MoveDown:
        case MoveUp: {
            const QModelIndex row = neighbourRow(current, action == MoveDown ? +1 : -1);
            return row.isValid() ? row.siblingAtColumn(isRecord(row) ? current.column() : 0)
                                 : current;
        }
        default:
            return QTreeView::moveCursor(action, modifiers);
    }
}

void GridTreeView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || !isRecord(currentIndex())) {
        QTreeView::keyPressEvent(event);
        return;
    }
    const QModelIndex next = moveCursor(MoveNext, event->modifiers());
    if (next.isValid() && next != currentIndex()) {
        setCurrentIndex(next);
    }
    event->accept();
}

QModelIndex GridTreeView::neighbourCell(const QModelIndex& cell, int step, bool wrap) const {
    const QHeaderView& columns = *header();
    for (int visual = columns.visualIndex(cell.column()) + step;
         visual >= 0 && visual < columns.count(); visual += step) {
        const int logical = columns.logicalIndex(visual);
        if (!columns.isSectionHidden(logical)) {
            return cell.siblingAtColumn(logical);
        }
    }
    if (!wrap) {
        return cell;
    }
    const QModelIndex row = neighbourRow(cell, step);
    if (!row.isValid()) {
        return cell;
    }
    if (!isRecord(row)) {
        return row;
    }
    const int edge = step > 0 ? 0 : columns.count() - 1;
    const QModelIndex edgeCell = row.siblingAtColumn(columns.logicalIndex(edge));
    return columns.isSectionHidden(edgeCell.column()) ? neighbourCell(edgeCell, step, false)
                                                      : edgeCell;
}

QModelIndex GridTreeView::neighbourRow(const QModelIndex& row, int step) const {
    QModelIndex next = row.siblingAtColumn(0);
    do {
        next = step > 0 ? indexBelow(next) : indexAbove(next);
    } while (next.isValid() && MasterModel::nodeOf(next).kind == RowKind::Detail);
    return next;
}

void GridTreeView::mousePressEvent(QMouseEvent* event) {
    const ui::HourglassCursor busy;
    QTreeView::mousePressEvent(event);
}

void GridTreeView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    const bool empty = model() && model()->rowCount() == 0;
    const QString text =
        empty ? toQt(lang::localizedText("scxGridNoDataInfoText", "<No data to display>"))
              : QString();
    setAccessibleDescription(text);
    if (empty) {
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        painter.drawText(viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                         text);
    }
}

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

QRect GridTreeView::visualRect(const QModelIndex& index) const {
    const QRect rect = placedRect(index);
    // The first column's own cell on a row of lines may have no width at all: the column can
    // be narrower than the indentation of two levels. Only the row's place counts here.
    if (rect.height() <= 0 || index.column() != 0 ||
        MasterModel::nodeOf(index).kind != RowKind::Detail) {
        return rect;
    }
    // A record's lines stretch from the indentation to the last column, as a row spanning
    // its columns would, and scroll sideways with them; the tree is not told it spans, as that
    // makes every later layout of the rows look each one up among the spanning rows.
    const int indent = rect.left() - columnViewportPosition(0);
    return {rect.left(), rect.top(), header()->length() - indent, rect.height()};
}

QRect GridTreeView::placedRect(const QModelIndex& index) const {
    if (!index.isValid() || verticalScrollMode() != ScrollPerItem) {
        return QTreeView::visualRect(index);
    }
    const Side side = sideOfViewport(index);
    if (side == Side::Within) {
        return QTreeView::visualRect(index);
    }
    return isShown(index) ? rectPastEdge(index, side) : QRect();
}

GridTreeView::Side GridTreeView::sideOfViewport(const QModelIndex& index) const {
    // Scrolling by rows, the top row starts at the viewport's top edge.
    const QModelIndex top = indexAt(QPoint(0, 0));
    if (!top.isValid()) {
        return Side::Within;
    }
    if (shownBefore(index, top)) {
        return Side::Above;
    }
    const QModelIndex bottom = indexAt(QPoint(0, viewport()->height() - 1));
    return bottom.isValid() && shownBefore(bottom, index) ? Side::Below : Side::Within;
}

bool GridTreeView::isShown(const QModelIndex& index) const {
    if (isIndexHidden(index)) {
        return false;
    }
    for (QModelIndex row = index; row.isValid(); row = row.parent()) {
        const QModelIndex parent = row.parent();
        if (isRowHidden(row.row(), parent) || (parent.isValid() && !isExpanded(parent))) {
            return false;
        }
    }
    return true;
}

QRect GridTreeView::rectPastEdge(const QModelIndex& index, Side side) const {
    const bool spanned = isFirstColumnSpanned(index.row(), index.parent());
    const int x = spanned ? -header()->offset() : columnViewportPosition(index.column());
    const int width = spanned ? header()->length() : columnWidth(index.column());
    const int height = std::max(rowHeight(index), 1);
    const int y = side == Side::Above ? -height : viewport()->height();
    return {x, y, width, height};
}

void GridTreeView::scrollContentsBy(int dx, int dy) {
    if (dy == 0) {
        QTreeView::scrollContentsBy(dx, dy);
        return;
    }
    // To move the viewport's pixels the tree would ask the height of every row scrolled past;
    // beyond a page nothing of them stays in view, so it repaints instead.
    if (verticalScrollMode() == ScrollPerItem && std::abs(dy) > verticalScrollBar()->pageStep()) {
        QTreeView::scrollContentsBy(dx, 0);
        viewport()->update();
    } else {
        QTreeView::scrollContentsBy(dx, dy);
    }
    // Panels that were off the viewport sat just past its edge, not at their rows.
    updateEditorGeometries();
}

}  // namespace grid
