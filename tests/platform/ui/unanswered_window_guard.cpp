/*
 * Polls the active modal widget every 200 ms. When the same modal widget stays up for `limit_` ms,
 * the guard adds a gtest failure naming it and rejects or closes it, so its modal loop returns.
 */
#include "tests/platform/ui/unanswered_window_guard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>

#include "tests/platform/ui/window_answers.h"

namespace ui::testing {

UnansweredWindowGuard::UnansweredWindowGuard(int limitMilliseconds) : limit_(limitMilliseconds) {
    timer_.setInterval(200);
    QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
    timer_.start();
}

void UnansweredWindowGuard::look() {
    QWidget* modal = QApplication::activeModalWidget();
    // A different modal widget, or none, restarts the clock, so the limit counts from the first
    // poll that saw the widget.
    if (modal != modal_) {
        modal_ = modal;
        since_.start();
        return;
    }
    if (!modal || since_.elapsed() < limit_) {
        return;
    }
    ADD_FAILURE() << "nobody answered " << describeWindow(modal) << " within " << limit_
                  << " ms; it is closed so that the test ends";
    // Resetting makes the next poll treat whatever is modal then as new and start timing it
    // afresh.
    modal_ = nullptr;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
    } else {
        modal->close();
    }
}

}  // namespace ui::testing
