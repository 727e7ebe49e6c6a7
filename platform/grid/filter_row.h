#pragma once

#include <QWidget>
#include <functional>
#include <vector>

class QHeaderView;
class QLineEdit;

namespace grid {

class TableView;

// The filter row under a view's column captions: one field under each column, whose text
// filters the rows as it is typed (see ColumnFilter for what may be typed). A text the column
// cannot read is shown in red with the reason as its tip, and the column keeps its former
// filter. Each field has a button that empties it.
class FilterRow : public QWidget {
  public:
    using ViewColumn = std::function<size_t(int section)>;

    FilterRow(TableView& view, QHeaderView& header, ViewColumn viewColumn, QWidget* parent);

    // The field under a header section.
    QLineEdit* field(int section) const;
    // One field per section, showing the view's filter texts.
    void rebuild();
    // Places the fields under their sections.
    void place();

  private:
    void typed(int section, const QString& text);

    TableView& view_;
    QHeaderView& header_;
    ViewColumn viewColumn_;
    std::vector<QLineEdit*> fields_;
};

}  // namespace grid
