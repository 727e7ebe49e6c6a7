#include "platform/ui/radio_group.h"

#include <QApplication>
#include <QGridLayout>
#include <QRadioButton>

#include "platform/ui/guard.h"

namespace ui {

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent), layout_(new QGridLayout(this)) {
    setFlat(true);
    buttons_.setExclusive(true);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        const bool left =
            old && isAncestorOf(old) && now && now->window() == window() && !isAncestorOf(now);
        if (left && onExit_) {
            guarded(this, [this] { onExit_(this); });
        }
    });
}

void RadioGroup::addItem(const QString& caption, const QString& value) {
    auto* button = new QRadioButton(caption, this);
    buttons_.addButton(button, count());
    values_.push_back(value);
    arrange();
}

void RadioGroup::setColumns(int columns) {
    columns_ = std::max(1, columns);
    arrange();
}

void RadioGroup::arrange() {
    const int n = count();
    const int perColumn = (n + columns_ - 1) / columns_;
    for (int i = 0; i < n; ++i) {
        QAbstractButton* button = buttons_.button(i);
        layout_->removeWidget(button);
        layout_->addWidget(button, i % perColumn, i / perColumn);
    }
}

int RadioGroup::itemIndex() const {
    return buttons_.checkedId();
}

void RadioGroup::setItemIndex(int index) {
    if (QAbstractButton* button = buttons_.button(index)) {
        button->setChecked(true);
    } else if (QAbstractButton* checked = buttons_.checkedButton()) {
        buttons_.setExclusive(false);
        checked->setChecked(false);
        buttons_.setExclusive(true);
    }
}

QString RadioGroup::value() const {
    const int index = itemIndex();
    return index >= 0 ? values_[static_cast<size_t>(index)] : QString();
}

}  // namespace ui
