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
    // On an order's row, the cell focus moves as in a grid: Left and Right to the neighbouring
    // column, Tab and Enter to the next cell (the first of the next row after the last), Up
    // and Down past the rows that hold lines. Group rows keep the tree's own keys.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A click on a row's arrow expands it: the hourglass shows while its lines are built.
    void mousePressEvent(QMouseEvent* event) override;
    // An empty view says so, in the grid's own words.
    void paintEvent(QPaintEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    enum class Side { Above, Within, Below };
    bool isRecord(const QModelIndex& index) const;
    // The cell `step` columns away in display order; past the row's end, with `wrap`, the
    // nearest cell of the next (or previous) row, else the cell itself.
    QModelIndex neighbourCell(const QModelIndex& cell, int step, bool wrap) const;
    // The next (or previous) row shown that is not a row of lines, in column 0; invalid at the
    // end.
    QModelIndex neighbourRow(const QModelIndex& row, int step) const;
    QRect placedRect(const QModelIndex& index) const;
    Side sideOfViewport(const QModelIndex& index) const;
    bool isShown(const QModelIndex& index) const;
    QRect rectPastEdge(const QModelIndex& index, Side side) const;

    Grid& grid_;
    bool reverting_ = false;
};

}  // namespace grid
