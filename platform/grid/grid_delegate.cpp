/*
 * Paints and sizes the tree's cells by row kind. Record cells go through paintCell with the row's
 * font, and the rows of a record's lines go to the LinesBand. Every other row is painted as a
 * group row that spans the columns, with its sums in their columns' places. Every row has the same
 * height, taken from the style and cached per font.
 */
#include "platform/grid/grid_delegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <algorithm>

#include "platform/grid/cell_painter.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_tree_view.h"
#include "platform/grid/lines_band.h"
#include "platform/grid/master_model.h"
#include "platform/grid/table_view.h"

namespace grid {

GridDelegate::GridDelegate(Grid& grid, QObject* parent)
    : QStyledItemDelegate(parent), grid_(grid) {}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Laying out a cell's text to learn a height that only the font decides would cost that
    // for every cell of every row the view places. A caption of the lines is as wide as the
    // band makes its column.
    const LinesBand* band = grid_.linesBand();
    const auto column = static_cast<size_t>(index.column());
    // A cell of a lines header row takes the width the band gave that column. Every other cell
    // keeps its rect's width.
    if (band && MasterModel::nodeOf(index).kind == RowKind::LinesHeader &&
        column < band->cells().size()) {
        return {band->cells()[column].width, lineHeight(option)};
    }
    // max keeps the width from going negative when the option's rect is empty or not yet set.
    return {std::max(option.rect.width(), 0), lineHeight(option)};
}

int GridDelegate::lineHeight(const QStyleOptionViewItem& option) const {
    // The height is measured again only when none is cached yet (lineHeight_ below zero) or when
    // the font differs from the last one measured.
    if (lineHeight_ < 0 || lineFont_ != option.font) {
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        const auto cellHeight = [&](QStyleOptionViewItem::ViewItemFeature feature) {
            QStyleOptionViewItem cell = option;
            cell.features = feature;
            // "Xg" has both a capital's height and a descender, so the style sizes the whole line.
            cell.text = QStringLiteral("Xg");
            return style->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), option.widget)
                .height();
        };
        // Taking the taller of a plain text cell and a check box cell gives rows with and without
        // a check box the same height.
        lineHeight_ = std::max(cellHeight(QStyleOptionViewItem::HasDisplay),
                               cellHeight(QStyleOptionViewItem::HasCheckIndicator));
        lineFont_ = option.font;
    }
    return lineHeight_;
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    const RowNode node = MasterModel::nodeOf(index);
    if (node.kind == RowKind::Record) {
        paintRecordCell(painter, option, index);
        return;
    }
    // Rows of a record's lines are painted only when a band exists; otherwise they stay blank.
    if (isLinesRow(node.kind)) {
        if (const LinesBand* band = grid_.linesBand()) {
            band->paint(*painter, option, index, grid_.tree().focusedLineCell(index));
        }
        return;
    }
    paintGroupRow(painter, option, index);
}

// A group row spans the columns: its text runs up to the first of its sums, each of which
// stands in its column's place, as the footer's do.
void GridDelegate::paintGroupRow(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const QHeaderView& header = *grid_.tree().header();
    struct Sum {
        QRect rect;
        QString text;
        Qt::Alignment alignment;
    };
    std::vector<Sum> sums;
    // textEnd starts one pixel past the right edge and shrinks to the left edge of the leftmost
    // sum. For example, sums at x 300 and 180 leave textEnd at 180.
    int textEnd = option.rect.right() + 1;
    // The loop starts at column 1, because column 0 holds the group's own text and is never a sum.
    for (int column = 1; column < index.model()->columnCount(); ++column) {
        const QModelIndex cell = index.siblingAtColumn(column);
        QString text = cell.data().toString();
        if (text.isEmpty() || header.isSectionHidden(column)) {
            continue;
        }
        const QRect rect(header.sectionViewportPosition(column), option.rect.top(),
                         header.sectionSize(column), option.rect.height());
        textEnd = std::min(textEnd, rect.left());
        sums.push_back({rect, std::move(text),
                        static_cast<Qt::Alignment>(cell.data(Qt::TextAlignmentRole).toInt())});
    }
    const bool selected = option.state & QStyle::State_Selected;
    // The highlight is filled across the whole row, because the base paint below covers only the
    // narrowed text rect and would leave the sums' area unselected.
    if (selected) {
        painter->fillRect(option.rect, option.palette.highlight());
    }
    QStyleOptionViewItem text = option;
    text.font.setBold(true);
    // The caption ends one pixel before the first sum. max keeps it at least one pixel wide when a
    // sum starts at the row's left edge.
    text.rect.setRight(std::max(textEnd, option.rect.left() + 1) - 1);
    QStyledItemDelegate::paint(painter, text, index);
    painter->save();
    painter->setFont(text.font);
    painter->setPen(selected ? option.palette.highlightedText().color()
                             : option.palette.text().color());
    for (const Sum& sum : sums) {
        // Each sum is inset by the cell margin and elided to fit, as the footer's cells are.
        const QRect inner = sum.rect.adjusted(kCellTextMargin, 0, -kCellTextMargin, 0);
        painter->drawText(
            inner, static_cast<int>(sum.alignment),
            painter->fontMetrics().elidedText(sum.text, Qt::ElideRight, inner.width()));
    }
    painter->restore();
}

void GridDelegate::paintRecordCell(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    TableView& view = grid_.masterView();
    const MasterModel& model = grid_.masterModel();
    const size_t row = MasterModel::nodeOf(index).id;
    const bool selected = option.state & QStyle::State_Selected;
    const QHeaderView& header = *grid_.tree().header();
    const std::vector<size_t>& shown = model.shownColumns();
    // rowFont asks for a view column's width. That column's position in shownColumns is its
    // section, and a column that is not shown counts as width 0.
    const QFont font = rowFont(
        view, row, selected,
        [&](size_t column) {
            const auto at = std::find(shown.begin(), shown.end(), column);
            return at == shown.end() ? 0 : header.sectionSize(static_cast<int>(at - shown.begin()));
        },
        painter->device());
    paintCell(*painter, option.rect,
              {view, row, model.viewColumn(index.column()), selected,
               static_cast<bool>(option.state & QStyle::State_HasFocus)},
              font);
}

}  // namespace grid
