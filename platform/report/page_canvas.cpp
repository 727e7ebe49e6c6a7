/*
 * Draws laid-out pieces with a QPainter. paint chooses the pieces that belong to one slice of a
 * band and shifts them to their place on the page. paintText and paintRule then draw each piece in
 * device units converted from millimetres, saving and restoring the painter so that clip, font and
 * pen settings never carry over to the next piece.
 */
#include "platform/report/page_canvas.h"

#include <QPainter>
#include <QPen>

#include "platform/report/text_measure.h"

namespace report {
namespace {

constexpr double kTolerance = 1e-6;
constexpr double kRuleWidthMm = 0.26;  // a hairline that still shows on paper

Qt::Alignment qtAlignment(HAlign align) {
    switch (align) {
        case HAlign::Left:
            return Qt::AlignLeft;
        case HAlign::Center:
            return Qt::AlignHCenter;
        case HAlign::Right:
            return Qt::AlignRight;
    }
    // This is reached only for a value outside the enumeration, which then falls back to left
    // alignment.
    return Qt::AlignLeft;
}

}  // namespace

void PageCanvas::paint(const std::vector<Piece>& pieces, double left, double top, double from,
                       double to) {
    for (const Piece& piece : pieces) {
        // Only the top of a piece decides the slice. A piece that starts inside the slice is drawn
        // whole even when it reaches past `to`, and a piece that starts above `from` was already
        // drawn on an earlier page.
        if (piece.rect.top < from - kTolerance || piece.rect.top >= to - kTolerance) {
            continue;
        }
        // Example: with `from` at 20, a piece whose top is 25 is drawn 5 mm below `top`.
        const double pieceTop = top + piece.rect.top - from;
        if (piece.kind == Piece::Kind::Text) {
            paintText(piece, left, pieceTop);
        } else {
            paintRule(piece, left, pieceTop);
        }
    }
}

void PageCanvas::paintText(const Piece& piece, double left, double top) {
    // An empty text draws nothing, not even its clip.
    if (piece.text.isEmpty()) {
        return;
    }
    // The text is clipped to its box, so text that is too long is cut at the box's edges instead
    // of spilling over.
    const QRectF box(measure_.toDevice(left + piece.rect.left), measure_.toDevice(top),
                     measure_.toDevice(piece.rect.width), measure_.toDevice(piece.rect.height));
    painter_.save();
    painter_.setClipRect(box);
    painter_.setFont(fontFor(piece.style, painter_.device()));
    painter_.setPen(Qt::black);
    painter_.drawText(box, qtAlignment(piece.style.align) | Qt::AlignTop | Qt::TextSingleLine,
                      piece.text);
    painter_.restore();
}

void PageCanvas::paintRule(const Piece& piece, double left, double top) {
    painter_.save();
    painter_.setPen(QPen(Qt::black, measure_.toDevice(kRuleWidthMm)));
    // The rule is drawn along the top edge of its rect; its height is not used.
    const double y = measure_.toDevice(top);
    painter_.drawLine(QPointF(measure_.toDevice(left + piece.rect.left), y),
                      QPointF(measure_.toDevice(left + piece.rect.right()), y));
    painter_.restore();
}

}  // namespace report
