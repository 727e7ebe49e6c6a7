#pragma once

#include <QComboBox>
#include <QImage>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace ui::testing {

// Whether a list box paints its chosen item whole: the pixels of its text field are those of
// the same box made wide enough for any text, painted beside it in the same window (so with
// the same style, font, colours and window state). A cut item ends in "…" where the whole one
// goes on. The box must not hold the focus, whose frame the other would not have.
inline bool paintsChosenItemWhole(QComboBox& box) {
    const QString text = box.currentText();
    QComboBox wide(box.parentWidget());
    wide.setFont(box.font());
    wide.setPalette(box.palette());
    wide.addItem(text);
    wide.ensurePolished();
    wide.resize(box.width() + box.fontMetrics().horizontalAdvance(text) + 100, box.height());

    QStyleOptionComboBox option;
    option.initFrom(&box);
    const QRect field = box.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, &box);
    const QImage painted = box.grab().toImage();
    const QImage whole = wide.grab().toImage();
    return painted.copy(field) == whole.copy(field);
}

}  // namespace ui::testing
