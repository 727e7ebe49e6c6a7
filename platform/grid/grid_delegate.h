#pragma once

#include <QStyledItemDelegate>

namespace grid {

class Grid;

// Paints the grid's rows: a record's cells with the master view's styles and its custom-draw
// handler, a group row in bold with its sums under their columns, and each row of a record's lines
// through the lines band, which paints the row whole (the tree gives it the row's rect). Every row
// is one line of the views' font high, so that the tree places rows without asking each one; a cell
// of the lines' caption row is as wide as the band's column.
class GridDelegate : public QStyledItemDelegate {
  public:
    GridDelegate(Grid& grid, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    void paintRecordCell(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const;
    void paintGroupRow(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const;
    int lineHeight(const QStyleOptionViewItem& option) const;

    Grid& grid_;
    mutable QFont lineFont_;
    mutable int lineHeight_ = -1;
};

}  // namespace grid
