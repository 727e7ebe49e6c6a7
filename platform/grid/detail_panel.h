#pragma once

#include <QWidget>
#include <vector>

class QTableView;

namespace grid {

class DetailModel;
class FooterBar;
class TableView;

// The lines of one expanded master row: the detail view's own header, rows and footer.
class DetailPanel : public QWidget {
  public:
    DetailPanel(TableView& view, std::vector<size_t> rows, QWidget* parent);

    QTableView& table() const { return *table_; }
    DetailModel& model() const { return *model_; }
    FooterBar* footer() const { return footer_; }
    // Height that shows every line (up to a limit; beyond it the panel scrolls).
    int preferredHeight() const;
    // The tree sizes the row that holds the panel by this hint too: the panel's own height.
    QSize sizeHint() const override;

  private:
    TableView& view_;
    QTableView* table_;
    DetailModel* model_;
    FooterBar* footer_ = nullptr;
};

}  // namespace grid
