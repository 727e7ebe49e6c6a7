/*
 * Chooses the font a row's data cells are painted in and paints data cells and footer cells of a
 * grid. rowFont is worked out once for a row and handed to paintCell for each of its cells, so
 * every cell of the row shares one weight. paintCell first lets the view's custom-draw handler
 * change the draw arguments, then fills the background and draws a check box or the text, then the
 * focused cell's frame. paintFooterCell frames a footer cell and draws its text, elided at the
 * edge.
 */
#include "platform/grid/cell_painter.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionButton>
#include <algorithm>

#include "platform/grid/laid_out_text.h"
#include "platform/grid/qt_text.h"
#include "platform/grid/table_view.h"
#include "platform/ui/guard.h"

namespace grid {
namespace {

// Whether a text is cut is asked of the elision itself: a text whose advance equals the width
// can still be elided.
bool shownWhole(const QFont& font, const QString& text, int width, QPaintDevice* device) {
    // Elision returns the text unchanged when it fits, so equality means nothing was cut.
    return QFontMetrics(font, device).elidedText(text, Qt::ElideRight, width) == text;
}

void paintCheckBox(QPainter& painter, const QRect& rect, bool checked) {
    QStyleOptionButton box;
    box.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    // The box is at most 13 pixels square and 2 pixels shorter than the cell: a 20-pixel row gets
    // 13, a 10-pixel row gets 8. It is centred on the cell.
    const int side = std::min(rect.height() - 2, 13);
    box.rect = QRect(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    QApplication::style()->drawControl(QStyle::CE_CheckBox, &box, &painter);
}

void paintText(QPainter& painter, const QRect& rect, const CellToPaint& cell,
               const CellDrawArgs& args) {
    const TableView& view = cell.view;
    const Column& column = view.columns()[cell.column];
    QFont font = args.font;
    QColor ink = args.text;
    if (column.kind == ColumnKind::Hyperlink) {
        font.setUnderline(true);
        // A selected link keeps the selection's text colour, so it stays readable on the
        // selection's background.
        ink = cell.selected ? args.text : QColor(Qt::blue);
    }
    painter.setFont(font);
    painter.setPen(ink);
    // The margin is taken off both the left and the right edge.
    const QRect textRect = rect.adjusted(kCellTextMargin, 0, -kCellTextMargin, 0);
    const QString shown = toQt(view.text(cell.row, cell.column));
    drawCellText(painter, textRect, view.cellAlignment(cell.column), shown);
}

}  // namespace

QFont rowFont(const TableView& view, size_t row, bool selected,
              const std::function<int(size_t column)>& textWidth, QPaintDevice* device) {
    const ViewStyles& styles = view.styles;
    if (!selected) {
        return styles.contentFont;
    }
    // With equal weights there is no lighter font to fall back on.
    if (styles.selectionFont.bold() == styles.contentFont.bold()) {
        return styles.selectionFont;
    }
    // The selection's font with the content's weight, to test against.
    QFont regular = styles.selectionFont;
    regular.setBold(styles.contentFont.bold());
    // Check boxes show no text and cannot be cut. The first visible column whose text the
    // selection's font cuts and the regular one shows whole decides for the whole row.
    for (size_t column : view.visibleColumns()) {
        if (view.columns()[column].kind == ColumnKind::CheckBox) {
            continue;
        }
        const QString text = toQt(view.text(row, column));
        // A 64-pixel column leaves 64 - 2 × 3 = 58 pixels for text.
        const int width = textWidth(column) - 2 * kCellTextMargin;
        if (!shownWhole(styles.selectionFont, text, width, device) &&
            shownWhole(regular, text, width, device)) {
            return regular;
        }
    }
    return styles.selectionFont;
}

void paintCell(QPainter& painter, const QRect& rect, const CellToPaint& cell,
               const QFont& rowFont) {
    TableView& view = cell.view;
    const ViewStyles& styles = view.styles;
    // The handler gets these arguments and may change them; the painting below uses whatever it
    // leaves.
    CellDrawArgs args{view.columns()[cell.column],
                      cell.row,
                      cell.selected,
                      cell.selected ? styles.selectionBackground : styles.contentBackground,
                      cell.selected ? styles.selectionText : styles.contentText,
                      rowFont};
    if (view.onCustomDrawCell) {
        ui::guarded(nullptr, [&] { view.onCustomDrawCell(view, args); });
    }
    // save and restore keep the pen, font and brush set here from leaking into the next cell.
    painter.save();
    // An invalid colour leaves the background unfilled.
    if (args.background.isValid()) {
        painter.fillRect(rect, args.background);
    }
    if (args.column.kind == ColumnKind::CheckBox) {
        // The value's text is compared with checkedValue; any other value, uncheckedValue
        // included, shows unchecked.
        const std::string value = view.value(cell.row, cell.column).toString();
        paintCheckBox(painter, rect, value == args.column.checkedValue);
    } else {
        paintText(painter, rect, cell, args);
    }
    if (cell.focused) {
        // The focused cell's dotted frame, in the row's text colour so that it shows on the
        // selection's background as on the content's.
        painter.setPen(QPen(args.text, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // Shrinking by one pixel keeps the 1-pixel frame inside the cell's rectangle.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter.restore();
}

void paintFooterCell(QPainter& painter, const QRect& rect, const QString& text,
                     Qt::Alignment alignment, const QColor& frame, const QColor& ink) {
    // An empty text draws nothing, not even the frame.
    if (text.isEmpty()) {
        return;
    }
    painter.setPen(frame);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.setPen(ink);
    const QRect textRect = rect.adjusted(kCellTextMargin, 0, -kCellTextMargin, 0);
    // The text is elided with the painter's current font, so the caller sets the font first.
    painter.drawText(textRect, static_cast<int>(alignment | Qt::AlignVCenter),
                     painter.fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
}

}  // namespace grid
