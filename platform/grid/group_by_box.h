#pragma once

#include <QWidget>
#include <vector>

namespace grid {

class TableView;

// The strip above a view where the user drops a column header to group the rows by it. A
// grouped column shows as a button; dragging it back onto the header removes the grouping.
class GroupByBox : public QWidget {
  public:
    static constexpr const char* kColumnMime = "application/x-grid-column";
    static constexpr const char* kGroupMime = "application/x-grid-group";

    GroupByBox(TableView& view, QWidget* parent);

    QString hint() const;
    QSize sizeHint() const override;
    // Shows the view's grouping as it now stands; its accessible name says what is shown
    // (the hint, or the grouped columns' captions), for screen readers and tests alike.
    void refresh();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    std::vector<QRect> chipRects() const;

    TableView& view_;
    QPoint pressPos_;
    int pressedChip_ = -1;
};

}  // namespace grid
