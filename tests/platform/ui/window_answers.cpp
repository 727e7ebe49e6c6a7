/*
 * Answers real windows from inside the modal loops that show them. whenShown polls every 20 ms on
 * a timer parented to qApp and runs the answer once, on the first visible top-level window that
 * matches. The returned Watch records the answered window; the timer holds it only through a
 * weak_ptr, so when the caller drops it, polling stops. acknowledgeNextMessage and
 * answerSaveDialog are built on it, and describeWindow names a window for failure messages.
 * waitUntil, processEventsFor and eventLoopOutlives drive the event loop while a test waits.
 */
#include "tests/platform/ui/window_answers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace ui::testing {

std::shared_ptr<Watch> whenShown(std::function<bool(QWidget*)> matches,
                                 std::function<void(QWidget*)> answer) {
    auto watch = std::make_shared<Watch>();
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    // The caller's watch keeps it alive: once the caller lets go of it, what the answer writes
    // to may be gone too.
    const std::weak_ptr<Watch> watched = watch;
    // The timer fires from whatever event loop is running, including a dialog's own exec loop, so
    // the answer runs while that dialog is up.
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        const std::shared_ptr<Watch> held = watched.lock();
        if (!held) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && matches(window)) {
                // Stopping the timer before answering keeps it from firing again while the answer
                // runs, so each watch answers at most one window.
                timer->stop();
                timer->deleteLater();
                held->answered = true;
                held->window = window;
                answer(window);
                return;
            }
        }
    });
    timer->start();
    return watch;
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

std::shared_ptr<Watch> acknowledgeNextMessage(QString& text) {
    // `text` is captured by reference and must outlive the watch; once the watch is dropped, the
    // timer stops before the answer can write to it.
    return whenShown(isMessageBox, [&text](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        text = box->text();
        QAbstractButton* button = box->button(QMessageBox::Ok);
        // A message box that offers Yes rather than Ok is answered with Yes.
        if (!button) {
            button = box->button(QMessageBox::Yes);
        }
        button->click();
    });
}

namespace {

QLineEdit* fileNameField(QWidget* dialog) {
    // Looks up the name field by its object name; the result is null when the dialog has no such
    // child.
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

}  // namespace

void chooseInSaveDialog(QWidget* dialog, const std::filesystem::path& file) {
    QLineEdit* name = fileNameField(dialog);
    if (!name) {
        ADD_FAILURE() << "the save dialog has no file name field";
        // Rejecting the dialog ends its modal loop, so the test goes on and reports the failure.
        qobject_cast<QFileDialog*>(dialog)->reject();
        return;
    }
    name->setFocus();
    name->setText(QString::fromStdString(file.string()));
    // Enter accepts the dialog with the typed path, as a user would.
    QTest::keyClick(name, Qt::Key_Return);
}

std::shared_ptr<Watch> answerSaveDialog(const std::filesystem::path& file) {
    return whenShown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                     [file](QWidget* dialog) { chooseInSaveDialog(dialog, file); });
}

std::string describeWindow(QWidget* window) {
    std::string text = std::string(window->metaObject()->className()) + " \"" +
                       window->windowTitle().toStdString() + "\"";
    if (!window->objectName().isEmpty()) {
        text += " (" + window->objectName().toStdString() + ")";
    }
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        text += ": " + box->text().toStdString();
    } else if (QLineEdit* name = fileNameField(window)) {
        text += ", name field: \"" + name->text().toStdString() + "\"";
    }
    return text;
}

::testing::AssertionResult waitUntil(const char* what, const std::function<bool()>& done,
                                     int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds) {
            return ::testing::AssertionFailure()
                   << "waited " << milliseconds << " ms for " << what << " in vain";
        }
        // Each pass processes pending events for at most 20 ms and then checks `done` again.
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return ::testing::AssertionSuccess();
}

void processEventsFor(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

bool eventLoopOutlives(const std::function<bool()>& done) {
    // Exit code the watch passes to QApplication::exit, so its own ending can be told apart from
    // one caused elsewhere.
    constexpr int kEndedByTheWatch = 7;
    int roundsDone = 0;
    QElapsedTimer waited;
    waited.start();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Counts ticks on which `done` held, not necessarily in a row; a second such tick, or 30 s
        // without one, ends the loop.
        roundsDone += done() ? 1 : 0;
        if (roundsDone >= 2 || waited.elapsed() > 30000) {
            QApplication::exit(kEndedByTheWatch);
        }
    });
    watch.start(20);
    // True only when the watch itself ended exec and `done` held twice. If `done` never holds, the
    // loop exits with 7 after 30 s, roundsDone is 0, and the result is false.
    return QApplication::exec() == kEndedByTheWatch && roundsDone >= 2;
}

}  // namespace ui::testing
