#pragma once

#include "orders/order_filter.h"

class TNumEdit;

namespace ui {
class DateEdit;
class LookupComboBox;
class RadioGroup;
}  // namespace ui

// The order query's filter read from the screen's controls as they stand when a list opens.
// The screen points it at its controls once it has built them.
class OrderFilterControls : public OrderFilter {
  public:
    ui::LookupComboBox* company = nullptr;
    TNumEdit* client = nullptr;
    ui::DateEdit* first = nullptr;
    ui::DateEdit* last = nullptr;
    ui::RadioGroup* kind = nullptr;

    core::Variant companyKey() const override;
    double clientCode() const override;
    core::DateTime firstDay() const override;
    core::DateTime lastDay() const override;
    std::string periodKind() const override;
};
