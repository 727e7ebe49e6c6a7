#pragma once

#include <QComboBox>

namespace ui {

// A list box as wide as its design width, or wider when an item would not fit there: it asks
// layouts for the width of its longest item in the font it paints with, also after the items
// or the font change, and takes no less, so that no item is shown cut.
class FittedComboBox : public QComboBox {
  public:
    explicit FittedComboBox(int designWidth, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  private:
    int designWidth_;
};

}  // namespace ui
