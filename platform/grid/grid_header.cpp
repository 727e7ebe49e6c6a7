/*
 * A view's column header that turns mouse input into sorting, group-by drags and ungrouping, and
 * hosts the optional filter row inside its own viewport below the captions. viewColumn_ maps a
 * header section to the view's column index. A press remembers its section (unless it lands on a
 * resize edge), a move past the drag distance turns it into a drag, and a release on the same
 * section without a drag sorts. The filter row's height is added to the size hint and taken off
 * each section's paint rect, so the captions paint above the row.
 */
#include "platform/grid/grid_header.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleOptionHeader>

#include "platform/grid/filter_row.h"
#include "platform/grid/group_by_box.h"
#include "platform/grid/table_view.h"
#include "platform/ui/guard.h"

namespace grid {

GridHeader::GridHeader(TableView& view, ViewColumn viewColumn, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), view_(view), viewColumn_(std::move(viewColumn)) {
    setAcceptDrops(true);
    setSectionsClickable(true);
    setHighlightSections(false);
}

int GridHeader::filterRowHeight() const {
    // Font height plus 8 px while the row is shown; 0 otherwise, leaving the size hint and section
    // painting unchanged.
    return filterRow_ && filterRow_->isVisible() ? fontMetrics().height() + 8 : 0;
}

QSize GridHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    size.rheight() += filterRowHeight();
    return size;
}

void GridHeader::followFilterRow() {
    if (view_.showFilterRow && !filterRow_) {
        // The filter row is created on first show, as a child of the viewport, and kept
        // afterwards: later it is only hidden and shown. A change in section count rebuilds it.
        filterRow_ = new FilterRow(view_, *this, viewColumn_, viewport());
        connect(this, &QHeaderView::sectionCountChanged, filterRow_,
                [this] { filterRow_->rebuild(); });
    }
    if (filterRow_) {
        filterRow_->setVisible(view_.showFilterRow);
        if (view_.showFilterRow) {
            filterRow_->rebuild();
        }
    }
    // The tree gives the header the room its size hint asks, when told its geometry changed.
    emit geometriesChanged();
    // Placing it after the geometry signal uses the height the header has at that moment;
    // resizeEvent places it again after any later resize.
    placeFilterRow();
}

void GridHeader::placeFilterRow() {
    if (filterRow_ && filterRow_->isVisible()) {
        const int rowHeight = filterRowHeight();
        // The row spans the viewport's width along the header's bottom edge.
        filterRow_->setGeometry(0, height() - rowHeight, viewport()->width(), rowHeight);
        filterRow_->place();
    }
}

void GridHeader::resizeEvent(QResizeEvent* event) {
    QHeaderView::resizeEvent(event);
    placeFilterRow();
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // Shortening the rect by the filter row's height keeps the caption out of the row's area.
    QHeaderView::paintSection(painter, rect.adjusted(0, 0, 0, -filterRowHeight()), logicalIndex);
}

void GridHeader::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* filter = menu.addAction(QStringLiteral("Linha de filtro"));
    filter->setCheckable(true);
    filter->setChecked(view_.showFilterRow);
    if (menu.exec(event->globalPos()) == filter) {
        ui::guarded(this, [&] {
            view_.showFilterRow = filter->isChecked();
            if (!view_.showFilterRow) {
                // Hiding the filter row also clears the view's filters.
                view_.clearFilters();
            }
            followFilterRow();
        });
    }
}

void GridHeader::mousePressEvent(QMouseEvent* event) {
    pressPos_ = event->position().toPoint();
    const int section = logicalIndexAt(pressPos_);
    // Near a section's edge the press starts a resize, which QHeaderView handles.
    const bool onEdge =
        section >= 0 &&
        (std::abs(pressPos_.x() - sectionViewportPosition(section)) < 4 ||
         std::abs(pressPos_.x() - sectionViewportPosition(section) - sectionSize(section)) < 4);
    pressedSection_ = onEdge ? -1 : section;
    dragging_ = false;
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseMoveEvent(QMouseEvent* event) {
    // A drag starts only when the group-by box is shown, the left button is held and the pointer
    // has moved at least the platform's drag distance.
    if (pressedSection_ >= 0 && view_.showGroupByBox && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - pressPos_).manhattanLength() >=
            QApplication::startDragDistance()) {
        dragging_ = true;
        const size_t column = viewColumn_(pressedSection_);
        // Clearing the pressed section keeps the release after the drag from sorting.
        pressedSection_ = -1;
        auto* mime = new QMimeData;
        // The MIME data carries the view column index as decimal text; exec blocks until the drop
        // ends.
        mime->setData(GroupByBox::kColumnMime, QByteArray::number(static_cast<qulonglong>(column)));
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        drag->exec(Qt::MoveAction);
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent* event) {
    const int section = logicalIndexAt(event->position().toPoint());
    // A click is a release over the section that was pressed, with no drag in between.
    const bool click = !dragging_ && pressedSection_ >= 0 && section == pressedSection_;
    pressedSection_ = -1;
    dragging_ = false;
    QHeaderView::mouseReleaseEvent(event);
    if (click) {
        ui::guarded(this, [&] { sortBy(section); });
    }
}

void GridHeader::sortBy(int section) {
    const size_t column = viewColumn_(section);
    // Ascending unless this column is already sorted ascending: clicks on one column alternate
    // ascending, descending, ascending.
    const bool ascending = !(view_.sortColumn() == column && view_.sortAscending());
    view_.setSort(column, ascending);
    setSortIndicatorShown(true);
    setSortIndicator(section, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void GridHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // Swaps the two directions so the style draws the arrow the other way; a section with no
    // indicator is left as it is.
    if (option->sortIndicator == QStyleOptionHeader::SortDown) {
        option->sortIndicator = QStyleOptionHeader::SortUp;
    } else if (option->sortIndicator == QStyleOptionHeader::SortUp) {
        option->sortIndicator = QStyleOptionHeader::SortDown;
    }
}

void GridHeader::dragEnterEvent(QDragEnterEvent* event) {
    // Only group drags from the box are accepted here, not this header's own column drags.
    if (event->mimeData()->hasFormat(GroupByBox::kGroupMime)) {
        event->acceptProposedAction();
    }
}

void GridHeader::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasFormat(GroupByBox::kGroupMime)) {
        event->acceptProposedAction();
    }
}

void GridHeader::dropEvent(QDropEvent* event) {
    bool ok = false;
    // The payload is parsed as a decimal column index; an unreadable one leaves the drop
    // unaccepted.
    const qulonglong column = event->mimeData()->data(GroupByBox::kGroupMime).toULongLong(&ok);
    if (!ok) {
        return;
    }
    event->acceptProposedAction();
    ui::guarded(this, [&] { view_.ungroup(static_cast<size_t>(column)); });
}

}  // namespace grid
