#include "framework/erro_pictures.h"

#include <QFont>
#include <QPainter>

#include "framework/product_identity.h"

namespace {

const QColor kBandBlue(0, 70, 160);
const QColor kNavy(0, 0, 128);
constexpr int kBandWidth = 150;

}  // namespace

QPixmap errorBackgroundPicture() {
    QPixmap picture(479, 209);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(0, 0, kBandWidth, picture.height(), kBandBlue);

    // The name runs up the band, as on the product's other windows.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(30);
    font.setItalic(true);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.save();
    painter.translate(kBandWidth / 2.0, picture.height() / 2.0);
    painter.rotate(-90);
    painter.drawText(QRectF(-picture.height() / 2.0, -25, picture.height(), 50), Qt::AlignCenter,
                     QString::fromUtf8(kNomeProduto));
    painter.restore();

    painter.setPen(QPen(kBandBlue, 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(1.5, 1.5, picture.width() - 3, picture.height() - 3));
    return picture;
}

QPixmap exclamationPicture() {
    QPixmap picture(48, 49);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kNavy);
    painter.drawEllipse(QRectF(1, 1, 46, 47));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(20, 8, 8, 22), 3, 3);
    painter.drawEllipse(QRectF(19.5, 33, 9, 9));
    return picture;
}
