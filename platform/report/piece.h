#pragma once

#include <QString>

#include "platform/report/geometry.h"

namespace report {

// One thing a band puts on paper once its items are laid out for the current row and page: a
// line of text in its box, or a horizontal rule. A band is split between pages only between
// pieces, never through one.
struct Piece {
    enum class Kind { Text, Rule };
    Kind kind = Kind::Text;
    MmRect rect;
    QString text;
    TextStyle style;
};

}  // namespace report
