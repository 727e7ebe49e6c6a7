#include "platform/grid/lines_band.h"

#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QWidget>
#include <algorithm>

#include "platform/grid/cell_painter.h"
#include "platform/grid/master_model.h"
#include "platform/grid/qt_text.h"
#include "platform/grid/table_view.h"

namespace grid {
namespace {

QFont boldHeaderFont(const TableView& view) {
    QFont font = view.styles.headerFont;
    font.setBold(true);
    return font;
}

QFont footerFont(const TableView& view) {
    return view.styles.footerFont.bold() ? view.styles.footerFont : boldHeaderFont(view);
}

QStyleOptionHeader headerOption(const TableView& view, size_t column, const QWidget* widget) {
    QStyleOptionHeader header;
    if (widget) {
        header.initFrom(widget);
    }
    header.text = toQt(view.columns()[column].caption);
    header.textAlignment = toQt(view.columns()[column].headerAlignment) | Qt::AlignVCenter;
    header.fontMetrics = QFontMetrics(boldHeaderFont(view));
    header.orientation = Qt::Horizontal;
    return header;
}

}  // namespace

LinesBand::LinesBand(TableView& lines, const MasterModel& model) : lines_(lines), model_(model) {}

void LinesBand::measure(const QWidget& widget) {
    cells_.clear();
    for (size_t column : lines_.visibleColumns()) {
        const QStyleOptionHeader header = headerOption(lines_, column, &widget);
        // A caption never shows cut: the column is at least as wide as its caption.
        const int caption =
            widget.style()
                ->sizeFromContents(QStyle::CT_HeaderSection, &header, QSize(), &widget)
                .width();
        cells_.push_back({column, 0, std::max(lines_.columns()[column].width, caption)});
    }
    place();
}

void LinesBand::fitFooterOf(size_t record, const QWidget& widget) {
    if (!lines_.showFooter) {
        return;
    }
    const QFontMetrics metrics(footerFont(lines_), &widget);
    for (Cell& cell : cells_) {
        const QString text = footerText(record, cell.column);
        if (!text.isEmpty()) {
            cell.width =
                std::max(cell.width, metrics.horizontalAdvance(text) + 2 * kCellTextMargin + 2);
        }
    }
    place();
}

void LinesBand::place() {
    int left = 0;
    for (Cell& cell : cells_) {
        cell.left = left;
        left += cell.width;
    }
}

QRect LinesBand::bandRect(const QRect& rowRect) {
    return rowRect.adjusted(kInset, 0, 0, 0);
}

QRect LinesBand::cellRect(const QRect& rowRect, size_t cell) const {
    const QRect band = bandRect(rowRect);
    const Cell& c = cells_.at(cell);
    return {band.left() + c.left, band.top(), c.width, band.height()};
}

std::optional<size_t> LinesBand::cellAt(const QRect& rowRect, int x) const {
    for (size_t cell = 0; cell < cells_.size(); ++cell) {
        const QRect rect = cellRect(rowRect, cell);
        if (x >= rect.left() && x <= rect.right()) {
            return cell;
        }
    }
    return std::nullopt;
}

QString LinesBand::footerText(size_t record, size_t column) const {
    const FooterItem* item = lines_.footerItemFor(column);
    return item ? toQt(lines_.summaryText(*item, model_.linesOf(record))) : QString();
}

void LinesBand::paint(QPainter& painter, const QStyleOptionViewItem& option,
                      const QModelIndex& index, std::optional<size_t> focusedCell) const {
    const RowNode node = MasterModel::nodeOf(index);
    painter.save();
    painter.setClipRect(bandRect(option.rect), Qt::IntersectClip);
    switch (node.kind) {
        case RowKind::LinesHeader:
            paintHeader(painter, option);
            break;
        case RowKind::Line:
            paintLine(painter, option, model_.lineRow(node), focusedCell);
            break;
        case RowKind::NoLines:
            paintNoLines(painter, option, index.data().toString());
            break;
        case RowKind::LinesFooter:
            paintFooter(painter, option, node.id);
            break;
        default:
            break;
    }
    painter.restore();
}

void LinesBand::paintHeader(QPainter& painter, const QStyleOptionViewItem& option) const {
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : nullptr;
    painter.setFont(boldHeaderFont(lines_));
    for (size_t cell = 0; cell < cells_.size(); ++cell) {
        QStyleOptionHeader header = headerOption(lines_, cells_[cell].column, widget);
        header.rect = cellRect(option.rect, cell);
        header.section = static_cast<int>(cell);
        header.position = cells_.size() == 1          ? QStyleOptionHeader::OnlyOneSection
                          : cell == 0                 ? QStyleOptionHeader::Beginning
                          : cell + 1 == cells_.size() ? QStyleOptionHeader::End
                                                      : QStyleOptionHeader::Middle;
        if (style) {
            style->drawControl(QStyle::CE_Header, &header, &painter, widget);
        }
    }
}

void LinesBand::paintLine(QPainter& painter, const QStyleOptionViewItem& option, size_t lineRow,
                          std::optional<size_t> focusedCell) const {
    const bool selected = option.state & QStyle::State_Selected;
    const QFont font = rowFont(
        lines_, lineRow, selected,
        [&](size_t column) {
            for (const Cell& cell : cells_) {
                if (cell.column == column) {
                    return cell.width;
                }
            }
            return 0;
        },
        painter.device());
    for (size_t cell = 0; cell < cells_.size(); ++cell) {
        paintCell(painter, cellRect(option.rect, cell),
                  {lines_, lineRow, cells_[cell].column, selected, focusedCell == cell}, font);
    }
}

void LinesBand::paintNoLines(QPainter& painter, const QStyleOptionViewItem& option,
                             const QString& text) const {
    const QRect band = bandRect(option.rect);
    const int width = cells_.empty() ? band.width() : cells_.back().left + cells_.back().width;
    const QRect area(band.left(), band.top(), width, band.height());
    if (lines_.styles.contentBackground.isValid()) {
        painter.fillRect(area, lines_.styles.contentBackground);
    }
    painter.setFont(lines_.styles.contentFont);
    painter.setPen(option.palette.color(QPalette::Disabled, QPalette::Text));
    painter.drawText(area.adjusted(kCellTextMargin, 0, -kCellTextMargin, 0),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
}

void LinesBand::paintFooter(QPainter& painter, const QStyleOptionViewItem& option,
                            size_t record) const {
    painter.setFont(footerFont(lines_));
    const QColor frame = option.palette.mid().color();
    const QColor ink = option.palette.text().color();
    for (size_t cell = 0; cell < cells_.size(); ++cell) {
        const size_t column = cells_[cell].column;
        paintFooterCell(painter, cellRect(option.rect, cell), footerText(record, column),
                        lines_.footerAlignment(column), frame, ink);
    }
}

}  // namespace grid
