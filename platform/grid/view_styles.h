#pragma once

#include <QColor>
#include <QFont>

namespace grid {

// The look of one table view. An invalid colour keeps the platform's own.
struct ViewStyles {
    QColor contentBackground;
    QColor contentText = Qt::black;
    QFont contentFont;
    QColor selectionBackground = QColor(49, 106, 197);
    QColor selectionText = Qt::white;
    QFont selectionFont;
    QFont headerFont;
    QFont footerFont;
};

}  // namespace grid
