#pragma once

#include <QRect>
#include <QString>
#include <optional>
#include <vector>

class QPainter;
class QStyleOptionViewItem;
class QModelIndex;
class QWidget;

namespace grid {

class MasterModel;
class TableView;

// The band in which a record's lines are painted, under the record's row, one tree row per
// caption row, line and footer: the lines' columns side by side from the band's left edge,
// each as wide as the lines view designs it and at least as wide as its caption and its
// footer sums, scrolling sideways with the tree's columns.
class LinesBand {
  public:
    // The band starts this far right of its rows' indentation, under its record's first cell.
    static constexpr int kInset = 16;

    struct Cell {
        size_t column;  // the lines view's column
        int left;       // from the band's left edge
        int width;
    };

    LinesBand(TableView& lines, const MasterModel& model);

    TableView& view() const { return lines_; }
    // Measures the columns again for the widget that shows them.
    void measure(const QWidget& widget);
    // Widens the columns whose footer sums under the record do not fit them: a sum cut short
    // reads as another number.
    void fitFooterOf(size_t record, const QWidget& widget);

    const std::vector<Cell>& cells() const { return cells_; }
    // The band's rect within a row's rect (from its indentation to the tree's last column).
    static QRect bandRect(const QRect& rowRect);
    QRect cellRect(const QRect& rowRect, size_t cell) const;
    // The cell under a point of the viewport, on a row placed at `rowRect`.
    std::optional<size_t> cellAt(const QRect& rowRect, int x) const;
    QString footerText(size_t record, size_t column) const;

    // Paints a row of the band: `option.rect` is the row's rect; `focusedCell`, the cell of a
    // line that has the focus.
    void paint(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
               std::optional<size_t> focusedCell) const;

  private:
    void place();
    void paintHeader(QPainter& painter, const QStyleOptionViewItem& option) const;
    void paintLine(QPainter& painter, const QStyleOptionViewItem& option, size_t lineRow,
                   std::optional<size_t> focusedCell) const;
    void paintNoLines(QPainter& painter, const QStyleOptionViewItem& option,
                      const QString& text) const;
    void paintFooter(QPainter& painter, const QStyleOptionViewItem& option, size_t record) const;

    TableView& lines_;
    const MasterModel& model_;
    std::vector<Cell> cells_;
};

}  // namespace grid
