#pragma once

#include <QHeaderView>
#include <functional>

namespace grid {

class FilterRow;
class TableView;

// A view's column header: a click sorts by the column (again: the other way), dragging a
// header starts a drag that the group-by box accepts, and a grouped column dropped back on it
// is ungrouped. Under the captions it may hold the filter row, which its context menu shows
// and hides.
class GridHeader : public QHeaderView {
  public:
    using ViewColumn = std::function<size_t(int section)>;

    GridHeader(TableView& view, ViewColumn viewColumn, QWidget* parent);

    // Shows (or hides) the filter row under the captions, as the view asks.
    void followFilterRow();
    FilterRow* filterRow() const { return filterRow_; }
    QSize sizeHint() const override;

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The sort arrow points up for an ascending sort, as on the desktops the users know; Qt's
    // header draws the arrow down for it.
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;

  private:
    void sortBy(int section);
    int filterRowHeight() const;
    void placeFilterRow();

    TableView& view_;
    ViewColumn viewColumn_;
    QPoint pressPos_;
    int pressedSection_ = -1;
    bool dragging_ = false;
    FilterRow* filterRow_ = nullptr;
};

}  // namespace grid
