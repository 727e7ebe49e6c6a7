/*
 * A tree view over the master model that steers keyboard and mouse focus. On a record row the
 * focus moves cell by cell through the header's visible columns in visual order. On a line row it
 * moves through the lines band's cells, kept in lineCell_, while the current index stays put. Up
 * and down from a record skip the lines it shows. Lines rows are painted whole by the delegate
 * across the row's width. currentChanged refuses any row that is not selectable or that the grid
 * does not allow, and restores the previous one.
 */
#include "platform/grid/grid_tree_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include "platform/grid/grid.h"
#include "platform/grid/lines_band.h"
#include "platform/grid/master_model.h"
#include "platform/grid/qt_text.h"
#include "platform/lang/localizer.h"
#include "platform/ui/busy_cursor.h"

namespace grid {
namespace {

RowKind kindOf(const QModelIndex& index) {
    return MasterModel::nodeOf(index).kind;
}

bool choosable(const QModelIndex& index) {
    return index.isValid() && (index.flags() & Qt::ItemIsSelectable);
}

}  // namespace

GridTreeView::GridTreeView(Grid& grid, QWidget* parent) : QTreeView(parent), grid_(grid) {
    // With Tab navigation on, Tab and Backtab reach moveCursor as MoveNext and MovePrevious.
    setTabKeyNavigation(true);
}

bool GridTreeView::isRecord(const QModelIndex& index) const {
    return index.isValid() && kindOf(index) == RowKind::Record;
}

bool GridTreeView::isLine(const QModelIndex& index) const {
    return index.isValid() && kindOf(index) == RowKind::Line;
}

size_t GridTreeView::lineCellCount() const {
    const LinesBand* band = grid_.linesBand();
    return band ? band->cells().size() : 0;
}

void GridTreeView::setLineCell(size_t cell) {
    // Clamped to the last cell, e.g. with 5 cells, 9 becomes 4; with no cells, it becomes 0.
    lineCell_ = std::min(cell, lineCellCount() == 0 ? size_t{0} : lineCellCount() - 1);
    if (isLine(currentIndex())) {
        scrollToLineCell();
        viewport()->update(visualRect(currentIndex()));
    }
}

std::optional<size_t> GridTreeView::focusedLineCell(const QModelIndex& index) const {
    // Only the current line of a focused tree reports a cell; nodes are compared so that any
    // column of that row matches.
    const bool focused = hasFocus() && isLine(index) &&
                         MasterModel::nodeOf(index) == MasterModel::nodeOf(currentIndex());
    return focused ? std::optional<size_t>(lineCell_) : std::nullopt;
}

QModelIndex GridTreeView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = currentIndex();
    const bool line = isLine(current);
    if (!isRecord(current) && !line) {
        // Groups and every other row kind keep Qt's own cursor moves.
        return QTreeView::moveCursor(action, modifiers);
    }
    const auto sideways = [&](int step, bool wrap) {
        return line ? neighbourLineCell(current, step, wrap) : neighbourCell(current, step, wrap);
    };
    switch (action) {
        case MoveRight:
            // Left and right stop at the row's ends; Next and Previous wrap into the neighbouring
            // row.
            return sideways(+1, false);
        case MoveLeft:
            return sideways(-1, false);
        case MoveNext:
            return sideways(+1, true);
        case MovePrevious:
            return sideways(-1, true);
        case MoveDown:
        case MoveUp: {
            // From an order the focus goes on to the next order, past the lines it shows; from a
            // line, to the next line, and past the last to the next order. The column a line
            // keeps is its order's: coming back up finds the same cell.
            const QModelIndex row = neighbourRow(current, action == MoveDown ? +1 : -1);
            const bool cells = isRecord(row) || isLine(row);
            // With no row in that direction the cursor stays put; landing on a group puts it in
            // column 0.
            return row.isValid() ? row.siblingAtColumn(cells ? current.column() : 0) : current;
        }
        default:
            return QTreeView::moveCursor(action, modifiers);
    }
}

void GridTreeView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        // Copy is handled by the grid's own selection copy, not the tree's.
        grid_.copySelection();
        event->accept();
        return;
    }
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const QModelIndex current = currentIndex();
    // Among a line's cells the focus moves without the row changing: the tree would take
    // that for a key it did not use and pass it on.
    const bool sideways =
        key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Left || key == Qt::Key_Right;
    if (isLine(current) && sideways) {
        const CursorAction action = key == Qt::Key_Tab       ? MoveNext
                                    : key == Qt::Key_Backtab ? MovePrevious
                                    : key == Qt::Key_Left    ? MoveLeft
                                                             : MoveRight;
        const QModelIndex next = moveCursor(action, event->modifiers());
        // A move among a line's cells returns the same index, so the current index is not set
        // again, but the key still counts as used.
        if (next.isValid() && next != current) {
            setCurrentIndex(next);
        }
        event->accept();
        return;
    }
    if (!enter || !(isRecord(current) || isLine(current))) {
        QTreeView::keyPressEvent(event);
        return;
    }
    // On records and lines, Enter moves like Tab.
    const QModelIndex next = moveCursor(MoveNext, event->modifiers());
    if (next.isValid() && next != current) {
        setCurrentIndex(next);
    }
    event->accept();
}

QModelIndex GridTreeView::neighbourCell(const QModelIndex& cell, int step, bool wrap) {
    const QHeaderView& columns = *header();
    // The walk follows visual order, so moved sections are honoured, and skips hidden sections.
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
    // Wrapping enters the neighbouring row from its near edge; with no such row, the cell stays.
    return row.isValid() ? enterRow(row, step) : cell;
}

QModelIndex GridTreeView::neighbourLineCell(const QModelIndex& line, int step, bool wrap) {
    const auto next = static_cast<std::ptrdiff_t>(lineCell_) + step;
    // Within the band, only lineCell_ changes and the same index comes back.
    if (next >= 0 && next < static_cast<std::ptrdiff_t>(lineCellCount())) {
        setLineCell(static_cast<size_t>(next));
        return line;
    }
    if (!wrap) {
        return line;
    }
    const QModelIndex row = neighbourRow(line, step);
    return row.isValid() ? enterRow(row, step) : line;
}

QModelIndex GridTreeView::enterRow(const QModelIndex& row, int step) {
    if (isLine(row)) {
        // A line entered from above starts at its first cell and one entered from below at its
        // last; with no cells, max gives 0.
        lineCell_ = step > 0 ? 0 : std::max<size_t>(lineCellCount(), 1) - 1;
        return row;
    }
    if (!isRecord(row)) {
        // Groups are entered as a whole row.
        return row;
    }
    const QHeaderView& columns = *header();
    const int edge = step > 0 ? 0 : columns.count() - 1;
    const QModelIndex edgeCell = row.siblingAtColumn(columns.logicalIndex(edge));
    // A hidden edge column gives way to the nearest visible one inward, without wrapping.
    return columns.isSectionHidden(edgeCell.column()) ? neighbourCell(edgeCell, step, false)
                                                      : edgeCell;
}

QModelIndex GridTreeView::neighbourRow(const QModelIndex& row, int step) const {
    const bool fromLine = isLine(row);
    // Rows are stepped in column 0. Unselectable rows are skipped, and so are lines unless the
    // move starts on a line.
    QModelIndex next = row.siblingAtColumn(0);
    do {
        next = step > 0 ? indexBelow(next) : indexAbove(next);
    } while (next.isValid() && (!choosable(next) || (!fromLine && isLine(next))));
    return next;
}

void GridTreeView::scrollToLineCell() {
    const LinesBand* band = grid_.linesBand();
    if (!band || lineCell_ >= band->cells().size()) {
        return;
    }
    // The scroll bar moves by the overflow: a cell ending at x 650 in a 600 px viewport scrolls 51
    // px.
    const QRect cell = band->cellRect(visualRect(currentIndex()), lineCell_);
    QScrollBar& bar = *horizontalScrollBar();
    if (cell.right() >= viewport()->width()) {
        bar.setValue(bar.value() + cell.right() - viewport()->width() + 1);
    } else if (cell.left() < 0) {
        bar.setValue(bar.value() + cell.left());
    }
}

void GridTreeView::mousePressEvent(QMouseEvent* event) {
    const ui::HourglassCursor busy;
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (isLine(index)) {
        if (const LinesBand* band = grid_.linesBand()) {
            // The line cell under the pointer is chosen before the base press changes the current
            // index, so currentChanged scrolls to that cell.
            if (const auto cell = band->cellAt(visualRect(index), at.x())) {
                lineCell_ = *cell;
                viewport()->update(visualRect(index));
            }
        }
    }
    QTreeView::mousePressEvent(event);
}

void GridTreeView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    // An empty model shows a placeholder and also sets it as the accessible description; otherwise
    // the description is cleared.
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

void GridTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    if (!isLinesRow(kindOf(index))) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    QStyleOptionViewItem row = option;
    const QRect band = visualRect(index);
    // The row takes the band's horizontal span, from the indentation to the header's end, and the
    // option's vertical span; its selected state comes from the selection model.
    row.rect = QRect(band.left(), option.rect.top(), band.width(), option.rect.height());
    row.state.setFlag(QStyle::State_Selected, selectionModel()->isSelected(index));
    // One delegate call paints the whole row; no per-column cells are drawn.
    itemDelegateForIndex(index)->paint(painter, row, index);
}

void GridTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // Only groups, orders and lines take the focus; the tree is asked for groups and orders.
    const bool refused = !reverting_ && current.isValid() &&
                         (!choosable(current) || (!isLine(current) && !grid_.allowFocus(current)));
    if (refused) {
        reverting_ = true;
        selectionModel()->setCurrentIndex(
            previous.isValid() ? previous : current.parent(),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        reverting_ = false;
        return;
    }
    QTreeView::currentChanged(current, previous);
    if (isLine(current)) {
        scrollToLineCell();
    }
    // Only an accepted focus change reaches the grid.
    grid_.followFocus(current);
}

QRect GridTreeView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || !isLinesRow(kindOf(index))) {
        return QTreeView::visualRect(index);
    }
    // The first column's own cell on a row of lines may have no width at all: the column can
    // be narrower than the indentation of two levels. Only the row's place counts here.
    const QRect rect = QTreeView::visualRect(index.siblingAtColumn(0));
    // A row with no height, as Qt gives for one not laid out, is returned unchanged.
    if (rect.height() <= 0) {
        return rect;
    }
    const int indent = rect.left() - columnViewportPosition(0);
    // The width runs to the header's end: with a header length of 900 and an indent of 40, the row
    // is 860 px wide.
    return {rect.left(), rect.top(), header()->length() - indent, rect.height()};
}

}  // namespace grid
