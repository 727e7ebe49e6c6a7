/*
 * Builds the widget shown under one expanded master row: a LinesTable over a DetailModel of that
 * row's detail lines, painted by CellDelegate, with a FooterBar when the view shows a footer. The
 * constructor makes the table read-only with single-row selection, sizes its columns, and routes
 * key presses to the view's onKeyDown. preferredHeight adds up the header, the lines (capped at
 * 12), a horizontal scroll bar when needed and the footer, and sizeHint reports that height.
 */
#include "platform/grid/detail_panel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/grid/cell_delegate.h"
#include "platform/grid/detail_model.h"
#include "platform/grid/footer_bar.h"
#include "platform/grid/qt_text.h"
#include "platform/grid/table_view.h"
#include "platform/lang/localizer.h"
#include "platform/ui/keyboard.h"

namespace grid {
namespace {

// Beyond this many lines the panel stops growing and scrolls instead.
constexpr int kMaxVisibleLines = 12;

// The lines' table: Enter moves to the next cell, as Tab does.
class LinesTable : public QTableView {
  public:
    using QTableView::QTableView;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
            QTableView::keyPressEvent(event);
            return;
        }
        // MoveNext is the move Tab makes. When it yields no new cell nothing changes, but the key
        // is still accepted so it goes no further.
        const QModelIndex next = moveCursor(MoveNext, event->modifiers());
        if (next.isValid() && next != currentIndex()) {
            setCurrentIndex(next);
        }
        event->accept();
    }
};

}  // namespace

DetailPanel::DetailPanel(TableView& view, std::vector<size_t> rows, QWidget* parent)
    : QWidget(parent),
      view_(view),
      table_(new LinesTable(this)),
      model_(new DetailModel(view, std::move(rows), this)) {
    auto* layout = new QVBoxLayout(this);
    // A 16-pixel left indent sets the lines off from their master row.
    layout->setContentsMargins(16, 0, 0, 2);
    layout->setSpacing(0);
    table_->setModel(model_);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    // preferredHeight reads this default row height back.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    QFont headerFont = view.styles.headerFont;
    // The detail header uses the view's header font, always made bold.
    headerFont.setBold(true);
    table_->horizontalHeader()->setFont(headerFont);
    // The delegate finds each index's source row and view column through the model. No row-height
    // function is given.
    table_->setItemDelegate(new CellDelegate(
        [this](const QModelIndex& index) -> std::optional<CellSource> {
            return CellSource{&view_, model_->sourceRow(index.row()),
                              model_->viewColumn(index.column())};
        },
        nullptr, table_));
    // Each column takes the larger of its set width and its caption's size hint.
    for (int section = 0; section < model_->columnCount(); ++section) {
        // A caption never shows cut: the column is at least as wide as its caption.
        table_->setColumnWidth(section,
                               std::max(view.columns()[model_->viewColumn(section)].width,
                                        table_->horizontalHeader()->sectionSizeHint(section)));
    }
    ui::setWantsReturn(table_->viewport());
    ui::setWantsReturn(table_);
    // The key is passed by reference, so the view's handler can change it.
    ui::setOnKeyDown(table_, [this](int& key, Qt::KeyboardModifiers modifiers) {
        if (view_.onKeyDown) {
            view_.onKeyDown(view_, key, modifiers);
        }
    });
    // The row that holds the panel is sized to fit it; the lines take what the footer leaves.
    table_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    layout->addWidget(table_);
    if (view.showFooter) {
        // Each footer cell sums only this panel's rows. A column without a footer item gets an
        // empty text.
        footer_ = new FooterBar(
            *table_->horizontalHeader(), *table_,
            [this](int section) {
                const FooterItem* item = view_.footerItemFor(model_->viewColumn(section));
                return item ? toQt(view_.summaryText(*item, model_->rows())) : QString();
            },
            [this](int section) {
                return toQt(view_.columns()[model_->viewColumn(section)].footerAlignment);
            },
            this);
        footer_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        footer_->widenColumnsToFit();
        layout->addWidget(footer_);
    }
    // An empty panel shows the localized no-data text as a tooltip.
    if (model_->rowCount() == 0) {
        table_->setToolTip(
            toQt(lang::localizedText("scxGridNoDataInfoText", "<No data to display>")));
    }
}

int DetailPanel::preferredHeight() const {
    // Between 1 and 12 lines: no rows still leave room for one line, and 30 rows count as 12.
    const int lines = std::min(std::max(model_->rowCount(), 1), kMaxVisibleLines);
    const int rowHeight = table_->verticalHeader()->defaultSectionSize();
    int height = table_->horizontalHeader()->sizeHint().height() + lines * rowHeight +
                 2 * table_->frameWidth() + 4;
    // Lines wider than the panel scroll sideways: the scroll bar takes room under them.
    if (table_->horizontalHeader()->length() > table_->viewport()->width()) {
        height += table_->horizontalScrollBar()->sizeHint().height();
    }
    if (footer_) {
        height += footer_->sizeHint().height();
    }
    return height + 2;
}

QSize DetailPanel::sizeHint() const {
    // The width stays QWidget's own; only the height comes from preferredHeight.
    return {QWidget::sizeHint().width(), preferredHeight()};
}

}  // namespace grid
