#include "platform/ui/fitted_combo_box.h"

namespace ui {

FittedComboBox::FittedComboBox(int designWidth, QWidget* parent)
    : QComboBox(parent), designWidth_(designWidth) {
    // Both hints then measure every item, with the style's frame and arrow.
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setSizePolicy(QSizePolicy::Fixed, sizePolicy().verticalPolicy());
}

QSize FittedComboBox::sizeHint() const {
    return QComboBox::sizeHint().expandedTo(QSize(designWidth_, 0));
}

QSize FittedComboBox::minimumSizeHint() const {
    return QComboBox::minimumSizeHint().expandedTo(QSize(designWidth_, 0));
}

}  // namespace ui
