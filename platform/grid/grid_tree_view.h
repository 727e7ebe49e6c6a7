#pragma once

#include <QTreeView>

namespace grid {

class Grid;

// The master view's tree: asks the grid before a row takes the focus, and keeps the cost of
// placing rows to the rows on screen.
class GridTreeView : public QTreeView {
  public:
    GridTreeView(Grid& grid, QWidget* parent);

    // Rows above or below the viewport get a rect just past its edge rather than their exact
    // place: with rows of varying height, that place is the sum of the height of every row in
    // between, and nothing is drawn there.
    QRect visualRect(const QModelIndex& index) const override;

  protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    enum class Side { Above, Within, Below };
    QRect placedRect(const QModelIndex& index) const;
    Side sideOfViewport(const QModelIndex& index) const;
    bool isShown(const QModelIndex& index) const;
    QRect rectPastEdge(const QModelIndex& index, Side side) const;

    Grid& grid_;
    bool reverting_ = false;
};

}  // namespace grid
