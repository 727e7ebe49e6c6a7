#include "tests/host/screen_driver.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <cstdlib>

#include "platform/core/clock.h"

namespace host_test {

std::vector<QWidget*> shownScreens() {
    std::vector<QWidget*> screens;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowTitle() == kScreenTitle) {
            screens.push_back(window);
        }
    }
    return screens;
}

QWidget& shownScreen() {
    const std::vector<QWidget*> screens = shownScreens();
    if (screens.size() != 1) {
        throw std::runtime_error("expected one order query screen, found " +
                                 std::to_string(screens.size()));
    }
    return *screens.front();
}

QLineEdit& dateText(QWidget& screen, const char* field) {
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
    text.selectAll();
    QTest::keyClicks(&text, date.toString(QStringLiteral("ddMMyyyy")));
}

QDate shownDate(QWidget& screen, const char* field) {
    return QDate::fromString(dateText(screen, field).text(), QStringLiteral("dd/MM/yyyy"));
}

QTreeView& orderTree(QWidget& screen) {
    return control<QTreeView>(screen, "DTVPedido");
}

QTableView* linesShownUnder(QTreeView& tree, int row) {
    QWidget& viewport = *tree.viewport();
    const QRect rowRect = tree.visualRect(tree.model()->index(row, 0));
    for (QTableView* table : viewport.findChildren<QTableView*>()) {
        const QRect placed(table->mapTo(&viewport, QPoint(0, 0)), table->size());
        const bool underTheRow = std::abs(placed.top() - (rowRect.bottom() + 1)) <= 2;
        if (table->isVisible() && underTheRow && viewport.rect().intersects(placed)) {
            return table;
        }
    }
    return nullptr;
}

double linesPaintedFraction(QTreeView& tree, QTableView& lines) {
    QWidget& viewport = *tree.viewport();
    const QRect placed =
        QRect(lines.mapTo(&viewport, QPoint(0, 0)), lines.size()).intersected(viewport.rect());
    const QImage painted = viewport.grab(placed).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage own = lines.grab(QRect(lines.mapFrom(&viewport, placed.topLeft()), placed.size()))
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
    if (painted.size() != own.size() || painted.isNull()) {
        return 0;
    }
    qint64 same = 0;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            same += painted.pixel(x, y) == own.pixel(x, y);
        }
    }
    return static_cast<double>(same) / (static_cast<double>(painted.width()) * painted.height());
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
    return model.index(row, columnCaptioned(model, caption)).data().toString();
}

}  // namespace host_test
