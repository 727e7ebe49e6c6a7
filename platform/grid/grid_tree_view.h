#pragma once

#include <QTreeView>

namespace grid {

class Grid;

// The master view's tree: asks the grid before a row takes the focus.
class GridTreeView : public QTreeView {
  public:
    GridTreeView(Grid& grid, QWidget* parent);

  protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    Grid& grid_;
    bool reverting_ = false;
};

}  // namespace grid
