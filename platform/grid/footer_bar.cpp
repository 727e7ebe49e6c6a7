/*
 * Paints a bold footer whose cells are laid out from the header's section positions, so they stay
 * under their columns. It repaints when a section is resized, when the header's geometry changes
 * or when the view scrolls sideways. Each cell's text and alignment come from callbacks keyed by
 * logical section. The lead text is painted last, over the cells to the left of the first one that
 * has a text. widenColumnsToFit resizes header sections, and that resize signal then repaints the
 * bar.
 */
#include "platform/grid/footer_bar.h"

#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <optional>

#include "platform/grid/cell_painter.h"

namespace grid {

FooterBar::FooterBar(QHeaderView& header, QAbstractScrollArea& area, TextFor text,
                     AlignmentFor align, QWidget* parent)
    : QWidget(parent),
      header_(header),
      area_(area),
      text_(std::move(text)),
      align_(std::move(align)) {
    QFont f = font();
    f.setBold(true);
    setFont(f);
    connect(&header_, &QHeaderView::sectionResized, this, [this] { update(); });
    connect(&header_, &QHeaderView::geometriesChanged, this, [this] { update(); });
    connect(area_.horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
}

QSize FooterBar::sizeHint() const {
    // One text line plus 8 pixels, since paintEvent insets every cell by one pixel at the top and
    // at the bottom.
    return {100, fontMetrics().height() + 8};
}

void FooterBar::setLeadText(QString text) {
    lead_ = std::move(text);
    update();
}

void FooterBar::widenColumnsToFit() {
    for (int section = 0; section < header_.count(); ++section) {
        const QString text = text_(section);
        if (text.isEmpty() || header_.isSectionHidden(section)) {
            continue;
        }
        // The text's advance plus the cell margin on both sides and 2 pixels more. For example, a
        // 60-pixel sum with a margin of 4 needs 70 pixels.
        const int needed = fontMetrics().horizontalAdvance(text) + 2 * kCellTextMargin + 2;
        if (header_.sectionSize(section) < needed) {
            header_.resizeSection(section, needed);
        }
    }
}

void FooterBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    // The view's cells start where its viewport starts, which need not be where this bar does.
    const int offset =
        area_.viewport()->mapToGlobal(QPoint(0, 0)).x() - mapToGlobal(QPoint(0, 0)).x();
    std::optional<int> firstSum;
    // The loop walks in visual order, so firstSum is the leftmost cell on screen that has a text,
    // even after the user moves sections.
    for (int visual = 0; visual < header_.count(); ++visual) {
        const int section = header_.logicalIndex(visual);
        if (header_.isSectionHidden(section)) {
            continue;
        }
        const QRect cell(offset + header_.sectionViewportPosition(section), 1,
                         header_.sectionSize(section), height() - 2);
        const QString text = text_(section);
        if (!text.isEmpty() && !firstSum) {
            firstSum = cell.left();
        }
        paintFooterCell(painter, cell, text, align_(section), palette().mid().color(),
                        palette().text().color());
    }
    if (!lead_.isEmpty()) {
        // header_.offset() is the horizontal scroll amount, so the lead moves with the cells. When
        // no cell has a sum, the lead runs to the bar's right edge.
        const int left = offset - header_.offset();
        const QRect lead(left, 1, firstSum.value_or(width()) - left, height() - 2);
        paintFooterCell(painter, lead, lead_, Qt::AlignLeft, palette().mid().color(),
                        palette().text().color());
    }
}

}  // namespace grid
