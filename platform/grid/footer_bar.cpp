#include "platform/grid/footer_bar.h"

#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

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
    return {100, fontMetrics().height() + 8};
}

namespace {

// The room a cell's text leaves inside its border.
constexpr int kTextMargin = 3;

}  // namespace

void FooterBar::widenColumnsToFit() {
    for (int section = 0; section < header_.count(); ++section) {
        const QString text = text_(section);
        if (text.isEmpty() || header_.isSectionHidden(section)) {
            continue;
        }
        const int needed = fontMetrics().horizontalAdvance(text) + 2 * kTextMargin + 2;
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
    for (int section = 0; section < header_.count(); ++section) {
        if (header_.isSectionHidden(section)) {
            continue;
        }
        const QRect cell(offset + header_.sectionViewportPosition(section), 1,
                         header_.sectionSize(section), height() - 2);
        const QString text = text_(section);
        if (text.isEmpty()) {
            continue;
        }
        painter.setPen(palette().mid().color());
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        painter.setPen(palette().text().color());
        const QRect textRect = cell.adjusted(kTextMargin, 0, -kTextMargin, 0);
        painter.drawText(textRect, static_cast<int>(align_(section) | Qt::AlignVCenter),
                         fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    }
}

}  // namespace grid
