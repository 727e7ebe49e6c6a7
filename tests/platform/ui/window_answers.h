#pragma once

#include <gtest/gtest.h>

#include <QPointer>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// Answering real windows (message boxes, the save dialog, the library's forms) from inside the
// modal loops that show them, as a user at the screen would.
namespace ui::testing {

// A watch for the next window a test answers.
struct Watch {
    bool answered = false;
    QPointer<QWidget> window;  // the window answered
    // Whether the window was answered and is off the screen since.
    bool closed() const { return answered && (!window || !window->isVisible()); }
};

// Runs `answer` once on the next visible window for which `matches` holds, from inside
// whatever modal loop shows it. The watch ends unanswered when the caller drops it.
std::shared_ptr<Watch> whenShown(std::function<bool(QWidget*)> matches,
                                 std::function<void(QWidget*)> answer);
bool isMessageBox(QWidget* window);
bool isTitled(QWidget* window, const QString& title);
QString messageText(QWidget* box);
// Answers a message box with Ok/Yes, recording its text.
std::shared_ptr<Watch> acknowledgeNextMessage(QString& text);
// Chooses `file` in a save dialog as a user does: its full path in the name field, then Enter.
void chooseInSaveDialog(QWidget* dialog, const std::filesystem::path& file);
// Answers the next save dialog with `file`.
std::shared_ptr<Watch> answerSaveDialog(const std::filesystem::path& file);
// What a window shows, for a message about it: its kind, title and main text.
std::string describeWindow(QWidget* window);

// Processes events until `done` holds or `milliseconds` are up, whichever comes first; the
// result says what was waited for when it did not hold.
::testing::AssertionResult waitUntil(const char* what, const std::function<bool()>& done,
                                     int milliseconds = 30000);
void processEventsFor(int milliseconds);

// Runs the application's event loop, as a host does, until `done` has held for two rounds of it,
// time enough for a loop that what made `done` hold ended to have returned. Says whether the
// loop was still running then: false when something else ended it, or `done` never held in 30 s.
bool eventLoopOutlives(const std::function<bool()>& done);

}  // namespace ui::testing
