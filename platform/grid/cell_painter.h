#pragma once

#include <QFont>
#include <QRect>
#include <functional>

class QPainter;
class QPaintDevice;

namespace grid {

class TableView;

// One data cell of a view to paint: where its value comes from and how it stands.
struct CellToPaint {
    TableView& view;
    size_t row;     // data source row
    size_t column;  // the view's column
    bool selected;
    bool focused;
};

// Paints a data cell with the view's styles and its custom-draw handler: the background, the
// text (elided at the cell's edge), a check box or a hyperlink, and the focused cell's frame.
// `rowFont` is the font the row's cells share.
void paintCell(QPainter& painter, const QRect& rect, const CellToPaint& cell, const QFont& rowFont);

// The font a row's cells are painted in. A selected row is painted in the selection's font,
// bold on the order screen; when that would cut a cell's text that the content's font shows
// whole, the whole row is painted in the content's weight instead, so that a row never mixes
// weights and the selection never hides what the other rows show.
QFont rowFont(const TableView& view, size_t row, bool selected,
              const std::function<int(size_t column)>& textWidth, QPaintDevice* device);

// A footer cell: its frame and its text, elided at its edge.
void paintFooterCell(QPainter& painter, const QRect& rect, const QString& text,
                     Qt::Alignment alignment, const QColor& frame, const QColor& ink);

// The room a cell's text leaves inside its border, on each side.
constexpr int kCellTextMargin = 3;

}  // namespace grid
