#pragma once

#include <QString>

namespace report {

// A rectangle in millimetres, measured from the top-left corner of its band (or page).
struct MmRect {
    double left = 0;
    double top = 0;
    double width = 0;  // 0 for text: as wide as the text
    double height = 0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

enum class HAlign { Left, Center, Right };

// The font and placement of a text item.
struct TextStyle {
    QString family = QStringLiteral("Arial");
    double pointSize = 8;
    bool bold = false;
    bool italic = false;
    HAlign align = HAlign::Left;
};

}  // namespace report
