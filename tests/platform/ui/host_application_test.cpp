// The library's application object inside a host that already runs a QApplication.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include "platform/ui/application.h"

namespace {

// Created by main before the tests and deleted by one of them; it is set to null then, so main's
// own delete does nothing.
QApplication* hostApp = nullptr;

class Probe : public ui::Form {
  public:
    bool* sawApplication;
    explicit Probe(bool* saw) : sawApplication(saw) {}

  protected:
    // Records whether a QCoreApplication still existed while this form was being destroyed.
    void destroying() override { *sawApplication = QCoreApplication::instance() != nullptr; }
};

TEST(HostApplication, UsesTheHostsQApplication) {
    ui::Application::instance();
    EXPECT_EQ(QCoreApplication::instance(), hostApp);
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());  // the host's setting is left alone
}

TEST(HostApplication, DestroysItsFormsBeforeTheHostsQApplicationGoes) {
    bool sawApplication = false;
    QPointer<QWidget> form = ui::Application::instance().createForm<Probe>(&sawApplication);
    // Deleting the host's QApplication must destroy the library's forms first: the QPointer turns
    // null, and the probe saw the application still alive.
    delete hostApp;
    hostApp = nullptr;
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(sawApplication);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing tests only prints their names, so it runs without creating a QApplication.
    if (::testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();  // listing needs no display
    }
    hostApp = new QApplication(argc, argv);
    const int result = RUN_ALL_TESTS();
    delete hostApp;
    return result;
}
