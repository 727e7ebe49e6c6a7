#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace ui::testing {

// A modal window that stays up unanswered fails the running test and is closed, so that a
// window no test answers, or one an answer did not close, ends its test within seconds instead
// of holding it in a modal loop until the test runner's time limit.
class UnansweredWindowGuard {
  public:
    explicit UnansweredWindowGuard(int limitMilliseconds = 15000);

  private:
    void look();

    const int limit_;
    QTimer timer_;
    QPointer<QWidget> modal_;
    QElapsedTimer since_;  // how long `modal_` has been the window the user must answer
};

}  // namespace ui::testing
