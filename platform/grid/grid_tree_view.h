#pragma once

#include <QTreeView>
#include <optional>

namespace grid {

class Grid;

// The master view's tree: asks the grid before a row takes the focus, moves the cell focus as
// a grid does, and paints the rows of a record's lines across the columns, as a band.
class GridTreeView : public QTreeView {
  public:
    GridTreeView(Grid& grid, QWidget* parent);

    // A row of a record's lines stretches from its indentation to the last column, as a row
    // spanning its columns would, and scrolls sideways with them.
    QRect visualRect(const QModelIndex& index) const override;
    // The cell of the lines that has the focus, when `index` is the focused line's row.
    std::optional<size_t> focusedLineCell(const QModelIndex& index) const;
    // The cell of the lines that the focus stands on while it is on a line.
    size_t lineCell() const { return lineCell_; }
    void setLineCell(size_t cell);

  protected:
    // The cell focus moves as in a grid: on an order's row Left and Right to the neighbouring
    // column, Tab and Enter to the next cell (the first of the next order after the last), Up
    // and Down to the next order past the lines it shows; on a line (reached by the mouse) the
    // same among the lines' cells and lines. Group rows keep the tree's own keys. Ctrl+C copies
    // the selected orders.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A click on a row's arrow expands it: the hourglass shows while its lines are built. A
    // click on a line focuses the line's cell under the mouse.
    void mousePressEvent(QMouseEvent* event) override;
    // An empty view says so, in the grid's own words.
    void paintEvent(QPaintEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

  private:
    bool isRecord(const QModelIndex& index) const;
    bool isLine(const QModelIndex& index) const;
    size_t lineCellCount() const;
    // The cell `step` columns away in display order; past the row's end, with `wrap`, the
    // nearest cell of the next (or previous) row, else the cell itself.
    QModelIndex neighbourCell(const QModelIndex& cell, int step, bool wrap);
    QModelIndex neighbourLineCell(const QModelIndex& line, int step, bool wrap);
    // The cell at the edge of the next row in the direction of `step`.
    QModelIndex enterRow(const QModelIndex& row, int step);
    // The next (or previous) row shown that may take the focus, in column 0: from a line any
    // such row, from any other row the next that is not a line; invalid at the end.
    QModelIndex neighbourRow(const QModelIndex& row, int step) const;
    void scrollToLineCell();

    Grid& grid_;
    size_t lineCell_ = 0;
    bool reverting_ = false;
};

}  // namespace grid
