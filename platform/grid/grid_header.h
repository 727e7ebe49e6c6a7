#pragma once

#include <QHeaderView>
#include <functional>

namespace grid {

class TableView;

// A view's column header: a click sorts by the column (again: the other way), dragging a
// header starts a drag that the group-by box accepts, and a grouped column dropped back on it
// is ungrouped.
class GridHeader : public QHeaderView {
  public:
    using ViewColumn = std::function<size_t(int section)>;

    GridHeader(TableView& view, ViewColumn viewColumn, QWidget* parent);

  protected:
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

    TableView& view_;
    ViewColumn viewColumn_;
    QPoint pressPos_;
    int pressedSection_ = -1;
    bool dragging_ = false;
};

}  // namespace grid
