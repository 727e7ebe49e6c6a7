#pragma once

#include <QStyledItemDelegate>
#include <functional>
#include <optional>

namespace grid {

class TableView;

// Where a model index's cell comes from.
struct CellSource {
    TableView* view = nullptr;
    size_t row = 0;     // data source row
    size_t column = 0;  // the view's column
};

// Paints the cells of a table view with the view's styles, its custom-draw handler, check
// boxes and hyperlinks. Rows that are not data rows (groups, detail rows) are left to the
// fallbacks. Rows the row-height function leaves alone hold one line of text (or a check box)
// in the view's font, and are all as high as that line.
class CellDelegate : public QStyledItemDelegate {
  public:
    using Resolver = std::function<std::optional<CellSource>(const QModelIndex&)>;
    using RowHeight = std::function<std::optional<int>(const QModelIndex&)>;

    CellDelegate(Resolver resolver, RowHeight rowHeight, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    int lineHeight(const QStyleOptionViewItem& option) const;

    Resolver resolver_;
    RowHeight rowHeight_;
    mutable QFont lineFont_;
    mutable int lineHeight_ = -1;
};

}  // namespace grid
