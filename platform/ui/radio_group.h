#pragma once

#include <QButtonGroup>
#include <QGroupBox>

#include "platform/ui/types.h"

class QGridLayout;

namespace ui {

// A group of radio buttons whose items carry values ("Faturamento" -> "F"). Items are laid out
// in columns, filled top to bottom. onExit runs (inside the guard) when the focus leaves the
// group for another control of the same window.
class RadioGroup : public QGroupBox {
  public:
    explicit RadioGroup(QWidget* parent = nullptr);

    void addItem(const QString& caption, const QString& value);
    int count() const { return static_cast<int>(values_.size()); }
    void setColumns(int columns);

    // The checked item, -1 when none.
    int itemIndex() const;
    void setItemIndex(int index);
    // The value of the checked item; empty when none is checked.
    QString value() const;

    void setOnExit(Notify handler) { onExit_ = std::move(handler); }

  private:
    void arrange();

    QButtonGroup buttons_;
    QGridLayout* layout_;
    std::vector<QString> values_;
    int columns_ = 1;
    Notify onExit_;
};

}  // namespace ui
