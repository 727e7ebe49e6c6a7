#pragma once

#include <QFont>
#include <QString>
#include <vector>

#include "platform/report/geometry.h"

class QPaintDevice;

namespace report {

// The font a text style asks for, sized for `device`.
QFont fontFor(const TextStyle& style, QPaintDevice* device);

// Measures text in millimetres with the fonts of the device the report is painted on, so that
// what is laid out is what is printed.
class TextMeasure {
  public:
    explicit TextMeasure(QPaintDevice* device);

    double lineHeight(const TextStyle& style) const;
    double textWidth(const QString& text, const TextStyle& style) const;

    // The lines of `text` in a box `width` wide: every line break of the text starts a new line
    // (CR LF, LF or CR; a final break adds no line), an empty line stays an empty line, and a
    // line too long for the box breaks at the last space that fits, or inside a word that is
    // wider than the box by itself.
    std::vector<QString> wrap(const QString& text, const TextStyle& style, double width) const;

    double toMm(double devicePixels) const;
    double toDevice(double mm) const;

  private:
    QPaintDevice* device_;
};

}  // namespace report
