#include "tests/host/screen_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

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

std::shared_ptr<bool> whenShown(std::function<bool(QWidget*)> matches,
                                std::function<void(QWidget*)> answer) {
    auto answered = std::make_shared<bool>(false);
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && matches(window)) {
                timer->stop();
                timer->deleteLater();
                *answered = true;
                answer(window);
                return;
            }
        }
    });
    timer->start();
    return answered;
}

bool isMessageBox(QWidget* window) {
    return qobject_cast<QMessageBox*>(window) != nullptr;
}

bool isTitled(QWidget* window, const QString& title) {
    return window->windowTitle() == title;
}

QString messageText(QWidget* box) {
    return qobject_cast<QMessageBox*>(box)->text();
}

std::shared_ptr<bool> acknowledgeNextMessage(QString& text) {
    return whenShown(isMessageBox, [&text](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        text = box->text();
        QAbstractButton* button = box->button(QMessageBox::Ok);
        if (!button) {
            button = box->button(QMessageBox::Yes);
        }
        button->click();
    });
}

bool waitUntil(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void processEventsFor(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

QTreeView& orderTree(QWidget& screen) {
    return control<QTreeView>(screen, "DTVPedido");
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
