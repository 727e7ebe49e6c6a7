#include "platform/grid/cell_delegate.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>

#include "platform/grid/qt_text.h"
#include "platform/grid/table_view.h"
#include "platform/ui/guard.h"

namespace grid {

CellDelegate::CellDelegate(Resolver resolver, RowHeight rowHeight, QObject* parent)
    : QStyledItemDelegate(parent),
      resolver_(std::move(resolver)),
      rowHeight_(std::move(rowHeight)) {}

QSize CellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (auto height = rowHeight_ ? rowHeight_(index) : std::nullopt) {
        return {option.rect.width(), *height};
    }
    // A view measuring a row's height leaves the width undefined. Laying out the cell's text
    // to learn a height that only the font decides would cost that for every cell of every
    // row the view places.
    if (option.rect.width() < 0) {
        return {option.rect.width(), lineHeight(option)};
    }
    return QStyledItemDelegate::sizeHint(option, index);
}

int CellDelegate::lineHeight(const QStyleOptionViewItem& option) const {
    if (lineHeight_ < 0 || lineFont_ != option.font) {
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        const auto cellHeight = [&](QStyleOptionViewItem::ViewItemFeature feature) {
            QStyleOptionViewItem cell = option;
            cell.features = feature;
            cell.text = QStringLiteral("Xg");
            return style->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), option.widget)
                .height();
        };
        lineHeight_ = std::max(cellHeight(QStyleOptionViewItem::HasDisplay),
                               cellHeight(QStyleOptionViewItem::HasCheckIndicator));
        lineFont_ = option.font;
    }
    return lineHeight_;
}

namespace {

bool shownWhole(const QFont& font, const QString& text, int width, QPaintDevice* device) {
    return QFontMetrics(font, device).elidedText(text, Qt::ElideRight, width) == text;
}

// A bold text (the selected row's) that would be cut where the same text fits in regular weight
// is shown regular: the selection's colours still mark the row. Whether a text is cut is asked
// of the elision itself: a text whose advance equals the width can still be elided.
QFont fontThatFits(QFont font, const QString& text, int width, QPaintDevice* device) {
    if (font.bold() && !shownWhole(font, text, width, device)) {
        QFont regular = font;
        regular.setBold(false);
        if (shownWhole(regular, text, width, device)) {
            return regular;
        }
    }
    return font;
}

}  // namespace

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    const auto source = resolver_(index);
    if (!source) {
        QStyleOptionViewItem groupOption = option;
        groupOption.font.setBold(true);
        QStyledItemDelegate::paint(painter, groupOption, index);
        return;
    }
    TableView& view = *source->view;
    const Column& column = view.columns()[source->column];
    const bool selected = option.state & QStyle::State_Selected;
    const ViewStyles& styles = view.styles;
    CellDrawArgs args{column,
                      source->row,
                      selected,
                      selected ? styles.selectionBackground : styles.contentBackground,
                      selected ? styles.selectionText : styles.contentText,
                      selected ? styles.selectionFont : styles.contentFont};
    if (view.onCustomDrawCell) {
        ui::guarded(nullptr, [&] { view.onCustomDrawCell(view, args); });
    }
    painter->save();
    if (args.background.isValid()) {
        painter->fillRect(option.rect, args.background);
    }
    const QRect textRect = option.rect.adjusted(3, 0, -3, 0);
    if (column.kind == ColumnKind::CheckBox) {
        QStyleOptionButton box;
        box.state = QStyle::State_Enabled |
                    (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                           : QStyle::State_Off);
        const int side = std::min(option.rect.height() - 2, 13);
        box.rect = QRect(option.rect.center().x() - side / 2, option.rect.center().y() - side / 2,
                         side, side);
        QApplication::style()->drawControl(QStyle::CE_CheckBox, &box, painter);
    } else {
        const QString shown = index.data().toString();
        QFont font = fontThatFits(args.font, shown, textRect.width(), painter->device());
        QColor text = args.text;
        if (column.kind == ColumnKind::Hyperlink) {
            font.setUnderline(true);
            text = selected ? args.text : QColor(Qt::blue);
        }
        painter->setFont(font);
        painter->setPen(text);
        const auto align = static_cast<Qt::Alignment>(index.data(Qt::TextAlignmentRole).toInt());
        painter->drawText(
            textRect, static_cast<int>(align),
            painter->fontMetrics().elidedText(shown, Qt::ElideRight, textRect.width()));
    }
    if (option.state & QStyle::State_HasFocus) {
        // The focused cell's dotted frame, in the row's text colour so that it shows on the
        // selection's background as on the content's.
        painter->setPen(QPen(args.text, 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

}  // namespace grid
