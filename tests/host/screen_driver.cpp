/*
 * Helpers that let tests drive the order query screen through Qt alone. They find the single
 * visible top-level window titled kScreenTitle, look up its children by object name, type dates
 * into the text part of date fields, and read order rows and their expanded child rows from the
 * tree's model. One check compares the grabbed viewport with what the row delegate paints on its
 * own. Lookups throw std::runtime_error when a screen, control or column is missing, so a test
 * fails with a message instead of dereferencing null.
 */
#include "tests/host/screen_driver.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <cstdlib>

#include "platform/core/clock.h"
#include "platform/grid/master_model.h"

namespace host_test {

std::vector<QWidget*> shownScreens() {
    std::vector<QWidget*> screens;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Hidden windows with the same title are skipped.
        if (window->isVisible() && window->windowTitle() == kScreenTitle) {
            screens.push_back(window);
        }
    }
    return screens;
}

QWidget& shownScreen() {
    const std::vector<QWidget*> screens = shownScreens();
    // Both zero and two or more screens throw.
    if (screens.size() != 1) {
        throw std::runtime_error("expected one order query screen, found " +
                                 std::to_string(screens.size()));
    }
    return *screens.front();
}

QLineEdit& dateText(QWidget& screen, const char* field) {
    // The named control wraps the editor; findChild searches all descendants and returns the first
    // QLineEdit.
    auto* text = control<QWidget>(screen, field).findChild<QLineEdit*>();
    if (!text) {
        throw std::runtime_error(std::string("no text to type in ") + field);
    }
    return *text;
}

QDate programToday() {
    const core::CivilTime now = core::Clock::now().toCivil();
    return QDate(now.year, now.month, now.day);
}

void typeDate(QWidget& screen, const char* field, const QDate& date) {
    QLineEdit& text = dateText(screen, field);
    text.setFocus(Qt::TabFocusReason);
    // Selecting first makes the typed digits replace the old text instead of mixing with it.
    text.selectAll();
    QTest::keyClicks(&text, date.toString(QStringLiteral("ddMMyyyy")));
}

QDate shownDate(QWidget& screen, const char* field) {
    // This reads slashes although typeDate types bare digits; text that does not parse gives an
    // invalid QDate.
    return QDate::fromString(dateText(screen, field).text(), QStringLiteral("dd/MM/yyyy"));
}

QTreeView& orderTree(QWidget& screen) {
    return control<QTreeView>(screen, "DTVPedido");
}

std::vector<QModelIndex> linesRowsUnder(QTreeView& tree, int row) {
    const QModelIndex order = tree.model()->index(row, 0);
    std::vector<QModelIndex> rows;
    // A collapsed order yields no rows, even though its model may hold children.
    if (!tree.isExpanded(order)) {
        return rows;
    }
    for (int child = 0; child < tree.model()->rowCount(order); ++child) {
        rows.push_back(tree.model()->index(child, 0, order));
    }
    return rows;
}

int lineCount(const std::vector<QModelIndex>& rows) {
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const QModelIndex& row) {
        return row.data(grid::kRowKindRole).toInt() == static_cast<int>(grid::RowKind::Line);
    }));
}

namespace {

// What the tree's delegate paints for a row at its place, over the viewport's background.
QImage delegatePicture(QTreeView& tree, const QModelIndex& row, const QRect& rect) {
    // Filling with Base makes areas the delegate leaves unpainted match the background of the
    // grab.
    QImage picture(tree.viewport()->size(), QImage::Format_RGB32);
    picture.fill(tree.viewport()->palette().color(QPalette::Base));
    QPainter painter(&picture);
    QStyleOptionViewItem option;
    option.initFrom(tree.viewport());
    option.widget = &tree;
    option.font = tree.font();
    option.rect = rect;
    option.palette = tree.palette();
    // The selection state is copied so a highlighted row compares against a highlighted picture.
    if (tree.selectionModel()->isSelected(row)) {
        option.state |= QStyle::State_Selected;
    }
    tree.itemDelegateForIndex(row)->paint(&painter, option, row);
    painter.end();
    // Cropping to the visible part keeps this image the same size as the copy taken from the grab.
    return picture.copy(rect.intersected(tree.viewport()->rect()));
}

}  // namespace

double linesPaintedFraction(QTreeView& tree, const std::vector<QModelIndex>& rows) {
    QWidget& viewport = *tree.viewport();
    // Converting to RGB32 keeps pixel values comparable with the delegate picture.
    const QImage shown = viewport.grab().toImage().convertToFormat(QImage::Format_RGB32);
    qint64 same = 0;
    qint64 all = 0;
    for (const QModelIndex& row : rows) {
        const QRect rect = tree.visualRect(row);
        const QRect inView = rect.intersected(viewport.rect());
        // Rows scrolled out of view add nothing to either count.
        if (inView.isEmpty()) {
            continue;
        }
        const QImage own = delegatePicture(tree, row, rect);
        const QImage painted = shown.copy(inView);
        for (int y = 0; y < painted.height(); ++y) {
            for (int x = 0; x < painted.width(); ++x) {
                // Each matching pixel adds 1. A 100x20 row with 1500 matching pixels adds 1500 to
                // same and 2000 to all, giving 0.75.
                same += painted.pixel(x, y) == own.pixel(x, y);
            }
        }
        all += static_cast<qint64>(painted.width()) * painted.height();
    }
    // With no row in view the result is 0, not a division by zero.
    return all == 0 ? 0 : static_cast<double>(same) / static_cast<double>(all);
}

int columnCaptioned(const QAbstractItemModel& model, const QString& caption) {
    for (int column = 0; column < model.columnCount(); ++column) {
        if (model.headerData(column, Qt::Horizontal).toString() == caption) {
            return column;
        }
    }
    throw std::runtime_error("no column captioned " + caption.toStdString());
}

QString cellText(QTreeView& tree, int row, const QString& caption) {
    const QAbstractItemModel& model = *tree.model();
    // The row is top-level, and the text comes from the display role of the first column whose
    // caption matches.
    return model.index(row, columnCaptioned(model, caption)).data().toString();
}

}  // namespace host_test
