#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "platform/ui/application.h"
#include "platform/ui/scripted_desktop.h"

namespace ui::testing {

// A test with a scripted desktop and no exception handler or modal observer installed.
class UiTest : public ::testing::Test {
  protected:
    UiTest() { app().setOnException(nullptr); }
    ~UiTest() override {
        app().setOnException(nullptr);
        app().setOnModalShown(nullptr);
    }

    static Application& app() { return Application::instance(); }

    ScriptedDesktopScope desktop;
};

// Shows a window and waits until it is the active window, so that focus changes take effect.
inline void showActive(QWidget* window) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Destroys the objects whose deletion was deferred (released forms).
inline void flushDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace ui::testing
