#include "platform/ui/lookup_combo.h"

#include <utility>

#include "platform/ui/guard.h"

namespace ui {
namespace {

bool isNumber(const core::Variant& v) {
    return v.type() == core::Variant::Type::Integer || v.type() == core::Variant::Type::Float;
}

bool sameKey(const core::Variant& a, const core::Variant& b) {
    if (a.isNull() || b.isNull()) {
        return false;
    }
    if (isNumber(a) && isNumber(b)) {
        return a.toDouble() == b.toDouble();
    }
    return a.toString() == b.toString();
}

}  // namespace

LookupComboBox::LookupComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
}

void LookupComboBox::refresh() {
    const core::Variant key = keyValue();
    clear();
    keys_.clear();
    if (source_) {
        for (int row = 0; row < source_->rowCount(); ++row) {
            keys_.push_back(source_->value(row, keyField_));
            addItem(QString::fromStdString(source_->value(row, listField_).toString()));
        }
    }
    setKeyValue(key);
}

core::Variant LookupComboBox::keyValue() const {
    const int index = currentIndex();
    return index >= 0 && index < static_cast<int>(keys_.size()) ? keys_[static_cast<size_t>(index)]
                                                                : core::Variant();
}

void LookupComboBox::setKeyValue(const core::Variant& key) {
    for (size_t i = 0; i < keys_.size(); ++i) {
        if (sameKey(keys_[i], key)) {
            setCurrentIndex(static_cast<int>(i));
            return;
        }
    }
    setCurrentIndex(-1);
}

void LookupComboBox::showPopup() {
    droppedDown_ = true;
    QComboBox::showPopup();
}

void LookupComboBox::hidePopup() {
    QComboBox::hidePopup();
    const bool closedUp = std::exchange(droppedDown_, false);
    if (closedUp && onCloseUp_) {
        // Qt closes the list before it applies the row chosen in it (a key press in the list
        // does): the handler runs once that is done, so that it sees the key value chosen.
        QMetaObject::invokeMethod(
            this, [this] { guarded(this, [this] { onCloseUp_(this); }); }, Qt::QueuedConnection);
    }
}

}  // namespace ui
