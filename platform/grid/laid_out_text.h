#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace grid {

// Draws one line of a cell's text in its rect, elided at the rect's edge, aligned as asked and
// centred vertically. Laying a text out costs more than drawing it, and a grid draws the same
// cells again on every repaint: the laid-out texts are kept, by text, font, width and
// alignment, for the next paint.
void drawCellText(QPainter& painter, const QRect& rect, Qt::Alignment alignment,
                  const QString& text);

}  // namespace grid
