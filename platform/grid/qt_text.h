/*
 * Converts the grid's text and alignment values to Qt's; Center maps to horizontal centering only.
 */
#pragma once

#include <QString>
#include <string>

#include "platform/grid/column.h"

namespace grid {

inline QString toQt(const std::string& text) {
    return QString::fromStdString(text);
}

inline Qt::Alignment toQt(Alignment a) {
    switch (a) {
        case Alignment::Left:
            return Qt::AlignLeft;
        case Alignment::Center:
            return Qt::AlignHCenter;
        case Alignment::Right:
            return Qt::AlignRight;
    }
    // Reached only by a value outside the three named enumerators.
    return Qt::AlignLeft;
}

}  // namespace grid
