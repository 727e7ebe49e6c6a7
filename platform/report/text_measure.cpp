#include "platform/report/text_measure.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QTextLayout>

namespace report {
namespace {

constexpr double kMmPerInch = 25.4;

// Paragraphs as a memo holds them: split at CR LF, LF or CR, without an extra empty paragraph
// after a final break.
QStringList paragraphsOf(const QString& text) {
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (unified.isEmpty()) {
        return {};
    }
    if (unified.endsWith(QLatin1Char('\n'))) {
        unified.chop(1);
    }
    return unified.split(QLatin1Char('\n'));
}

// A line broken at a space keeps that space at its end; it takes no room on paper.
QString withoutTrailingSpaces(QString line) {
    while (line.endsWith(QLatin1Char(' '))) {
        line.chop(1);
    }
    return line;
}

}  // namespace

QFont fontFor(const TextStyle& style, QPaintDevice* device) {
    QFont font(style.family);
    font.setPointSizeF(style.pointSize);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    // Metrics must be those of the paper, not of the screen.
    return QFont(font, device);
}

TextMeasure::TextMeasure(QPaintDevice* device) : device_(device) {}

double TextMeasure::toMm(double devicePixels) const {
    return devicePixels * kMmPerInch / device_->logicalDpiY();
}

double TextMeasure::toDevice(double mm) const {
    return mm * device_->logicalDpiY() / kMmPerInch;
}

double TextMeasure::lineHeight(const TextStyle& style) const {
    return toMm(QFontMetricsF(fontFor(style, device_), device_).lineSpacing());
}

double TextMeasure::textWidth(const QString& text, const TextStyle& style) const {
    return toMm(QFontMetricsF(fontFor(style, device_), device_).horizontalAdvance(text));
}

std::vector<QString> TextMeasure::wrap(const QString& text, const TextStyle& style,
                                       double width) const {
    const QFont font = fontFor(style, device_);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    std::vector<QString> lines;
    for (const QString& paragraph : paragraphsOf(text)) {
        if (paragraph.isEmpty()) {
            lines.emplace_back();
            continue;
        }
        QTextLayout layout(paragraph, font, device_);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(toDevice(width));
            lines.push_back(
                withoutTrailingSpaces(paragraph.mid(line.textStart(), line.textLength())));
        }
        layout.endLayout();
    }
    return lines;
}

}  // namespace report
