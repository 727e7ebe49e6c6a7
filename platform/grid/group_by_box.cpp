#include "platform/grid/group_by_box.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include "platform/grid/qt_text.h"
#include "platform/grid/table_view.h"
#include "platform/lang/localizer.h"
#include "platform/ui/guard.h"

namespace grid {

GroupByBox::GroupByBox(TableView& view, QWidget* parent) : QWidget(parent), view_(view) {
    setAcceptDrops(true);
    refresh();
}

void GroupByBox::refresh() {
    QStringList captions;
    for (size_t column : view_.groupedColumns()) {
        captions << toQt(view_.columns()[column].caption);
    }
    setAccessibleName(captions.isEmpty() ? hint() : captions.join(QStringLiteral(", ")));
    update();
}

QString GroupByBox::hint() const {
    return toQt(lang::localizedText("scxGridGroupByBoxCaption",
                                    "Drag a column header here to group by that column"));
}

QSize GroupByBox::sizeHint() const {
    return {200, fontMetrics().height() + 16};
}

std::vector<QRect> GroupByBox::chipRects() const {
    std::vector<QRect> rects;
    int x = 6;
    for (size_t column : view_.groupedColumns()) {
        const int w = fontMetrics().horizontalAdvance(toQt(view_.columns()[column].caption)) + 16;
        rects.emplace_back(x, 4, w, height() - 8);
        x += w + 6;
    }
    return rects;
}

void GroupByBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().dark());
    const auto& grouped = view_.groupedColumns();
    if (grouped.empty()) {
        painter.setPen(palette().light().color());
        painter.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, hint());
        return;
    }
    const auto rects = chipRects();
    for (size_t i = 0; i < rects.size(); ++i) {
        painter.fillRect(rects[i], palette().button());
        painter.setPen(palette().buttonText().color());
        painter.drawRect(rects[i].adjusted(0, 0, -1, -1));
        painter.drawText(rects[i], Qt::AlignCenter, toQt(view_.columns()[grouped[i]].caption));
    }
}

void GroupByBox::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasFormat(kColumnMime)) {
        event->acceptProposedAction();
    }
}

void GroupByBox::dropEvent(QDropEvent* event) {
    const QByteArray data = event->mimeData()->data(kColumnMime);
    bool ok = false;
    const int column = data.toInt(&ok);
    if (!ok || column < 0 || static_cast<size_t>(column) >= view_.columns().size()) {
        return;
    }
    event->acceptProposedAction();
    ui::guarded(this,
                [&] { view_.groupBy(static_cast<size_t>(column), view_.groupedColumns().size()); });
    update();
}

void GroupByBox::mousePressEvent(QMouseEvent* event) {
    pressPos_ = event->position().toPoint();
    pressedChip_ = -1;
    const auto rects = chipRects();
    for (size_t i = 0; i < rects.size(); ++i) {
        if (rects[i].contains(pressPos_)) {
            pressedChip_ = static_cast<int>(i);
        }
    }
}

void GroupByBox::mouseMoveEvent(QMouseEvent* event) {
    if (pressedChip_ < 0 || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - pressPos_).manhattanLength() <
            QApplication::startDragDistance()) {
        return;
    }
    const size_t column = view_.groupedColumns()[static_cast<size_t>(pressedChip_)];
    pressedChip_ = -1;
    auto* mime = new QMimeData;
    mime->setData(kGroupMime, QByteArray::number(static_cast<qulonglong>(column)));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}

}  // namespace grid
