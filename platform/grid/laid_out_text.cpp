#include "platform/grid/laid_out_text.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QStaticText>

namespace grid {
namespace {

// Enough for every cell of several screens; past it the texts are laid out afresh.
constexpr qsizetype kKeptTexts = 20000;

struct TextKey {
    QString text;
    QString font;
    int width;
    friend bool operator==(const TextKey&, const TextKey&) = default;
};

size_t qHash(const TextKey& key, size_t seed) {
    return qHashMulti(seed, key.text, key.font, key.width);
}

QHash<TextKey, QStaticText>& keptTexts() {
    static QHash<TextKey, QStaticText> texts;
    return texts;
}

const QStaticText& laidOut(QPainter& painter, const QString& text, int width) {
    QHash<TextKey, QStaticText>& texts = keptTexts();
    TextKey key{text, painter.font().key(), width};
    if (const auto found = texts.constFind(key); found != texts.constEnd()) {
        return *found;
    }
    if (texts.size() >= kKeptTexts) {
        texts.clear();
    }
    QStaticText laid(painter.fontMetrics().elidedText(text, Qt::ElideRight, width));
    laid.setTextFormat(Qt::PlainText);
    laid.prepare(QTransform(), painter.font());
    return *texts.insert(std::move(key), std::move(laid));
}

}  // namespace

void drawCellText(QPainter& painter, const QRect& rect, Qt::Alignment alignment,
                  const QString& text) {
    const QStaticText& laid = laidOut(painter, text, rect.width());
    const QSizeF size = laid.size();
    qreal x = rect.left();
    if (alignment & Qt::AlignRight) {
        x = rect.right() + 1 - size.width();
    } else if (alignment & Qt::AlignHCenter) {
        x = rect.left() + (rect.width() - size.width()) / 2;
    }
    // Whole pixels, as the painter places a centred line of text.
    const int y = rect.top() + (rect.height() - painter.fontMetrics().height()) / 2;
    painter.drawStaticText(QPointF(x, y), laid);
}

}  // namespace grid
