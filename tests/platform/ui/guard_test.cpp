/*
 * Tests how handlers connected through ui::connect, or run through guarded, turn exceptions into
 * reports instead of letting them escape. The fixture installs an exception hook that records each
 * sender and message. Tests keep that hook, replace it, or clear it; with no hook, the default
 * message box is recorded by the scripted desktop. The cases cover core::SilentAbort being
 * dropped, a hook that itself throws, non-standard exceptions, a window that stays usable after an
 * error, errors raised inside a nested modal loop, and handlers that take or ignore the signal's
 * arguments.
 */
#include "platform/ui/guard.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/core/errors.h"
#include "tests/platform/ui/ui_test_support.h"

namespace ui::testing {
namespace {

class GuardTest : public UiTest {
  protected:
    GuardTest() {
        // UiTest's constructor clears the hook before this body runs, so this recording hook is
        // the one every test starts with; it keeps the sender and what() of each report so tests
        // can count reports and check who raised them.
        app().setOnException([this](QObject* sender, const std::exception& error) {
            senders.push_back(sender);
            errors.push_back(error.what());
        });
    }
    std::vector<QObject*> senders;
    std::vector<std::string> errors;
};

TEST_F(GuardTest, AnExceptionInAClickHandlerReachesTheHookWithItsSender) {
    QPushButton button;
    ui::connect(&button, &QPushButton::clicked, &button, [] { throw core::Error("boom"); });
    button.click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "boom");
    EXPECT_EQ(senders[0], &button);
    // With a hook installed, the error goes only to the hook and the desktop records no message
    // box.
    EXPECT_TRUE(desktop->messages.empty());
}

TEST_F(GuardTest, ASilentAbortReachesNothing) {
    QPushButton button;
    bool after = false;
    ui::connect(&button, &QPushButton::clicked, &button, [&] {
        // The statement after the throw never runs; `after` staying false shows the handler really
        // stopped at the abort.
        throw core::SilentAbort();
        after = true;
    });
    button.click();
    EXPECT_FALSE(after);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(desktop->messages.empty());
}

TEST_F(GuardTest, WithoutAHookTheDefaultMessageBoxShowsTheError) {
    // Clearing the hook makes the guard fall back to its default report: an error message box with
    // an Ok button, which the scripted desktop records instead of showing.
    app().setOnException(nullptr);
    QPushButton button;
    ui::connect(&button, &QPushButton::clicked, &button, [] { throw core::Error("boom"); });
    button.click();
    ASSERT_EQ(desktop->messages.size(), 1u);
    EXPECT_EQ(desktop->messages[0].text, "boom");
    EXPECT_EQ(desktop->messages[0].kind, MsgKind::Error);
    EXPECT_EQ(desktop->messages[0].buttons, MsgButtons::Ok);
}

TEST_F(GuardTest, AnErrorLeavingTheHookGoesToTheDefaultMessageBox) {
    app().setOnException(
        [](QObject*, const std::exception&) { throw core::Error("the handler failed"); });
    // guarded returns false because the callable threw; the hook's own error replaces the original
    // "boom" in the message box.
    EXPECT_FALSE(guarded(nullptr, [] { throw core::Error("boom"); }));
    ASSERT_EQ(desktop->messages.size(), 1u);
    EXPECT_EQ(desktop->messages[0].text, "the handler failed");
}

TEST_F(GuardTest, ASilentAbortFromTheHookIsDropped) {
    // A SilentAbort leaving the hook is neither reported again nor shown.
    app().setOnException([](QObject*, const std::exception&) { throw core::SilentAbort(); });
    EXPECT_FALSE(guarded(nullptr, [] { throw core::Error("boom"); }));
    EXPECT_TRUE(desktop->messages.empty());
}

TEST_F(GuardTest, ExceptionsOfOtherTypesAreReportedToo) {
    // A thrown int has no what(); the hook still receives a std::exception, and its text is
    // "Unknown error".
    EXPECT_FALSE(guarded(nullptr, [] { throw 42; }));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Unknown error");
}

TEST_F(GuardTest, TheScreenStaysUsableAfterAnError) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* failing = new QPushButton(QStringLiteral("fail"));
    auto* working = new QPushButton(QStringLiteral("work"));
    layout->addWidget(failing);
    layout->addWidget(working);
    int worked = 0;
    ui::connect(failing, &QPushButton::clicked, &window, [] { throw core::Error("boom"); });
    ui::connect(working, &QPushButton::clicked, &window, [&] { ++worked; });
    showActive(&window);
    // Alternating clicks show that input still works after each failure: both working clicks
    // count, and each failing click reports once, giving 2 and 2.
    QTest::mouseClick(failing, Qt::LeftButton);
    QTest::mouseClick(working, Qt::LeftButton);
    QTest::mouseClick(failing, Qt::LeftButton);
    QTest::mouseClick(working, Qt::LeftButton);
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(worked, 2);
}

TEST_F(GuardTest, NothingCrossesANestedEventLoop) {
    auto form = makeForm<Form>();
    auto* layout = new QVBoxLayout(form.get());
    auto* failing = new QPushButton(QStringLiteral("fail"));
    auto* ok = new QPushButton(QStringLiteral("ok"));
    layout->addWidget(failing);
    layout->addWidget(ok);
    ui::connect(failing, &QPushButton::clicked, form.get(), [] { throw core::Error("boom"); });
    ui::connect(ok, &QPushButton::clicked, form.get(),
                [&] { form->setModalResult(ModalResult::Ok); });
    // The observer runs once the modal form is up, inside its loop; the failing click must be
    // reported there without escaping through showModal, and the ok click ends the loop with Ok.
    app().setOnModalShown([&](Form&) {
        failing->click();
        ok->click();
    });
    EXPECT_EQ(form->showModal(), ModalResult::Ok);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(senders[0], failing);
}

TEST_F(GuardTest, HandlersTakeTheSignalsArgumentsOrNone) {
    QCheckBox box;
    bool seen = false;
    int calls = 0;
    // Two handlers on the same signal, one taking the bool and one taking nothing; each runs once
    // for the single toggle.
    ui::connect(&box, &QCheckBox::toggled, &box, [&](bool on) { seen = on; });
    ui::connect(&box, &QCheckBox::toggled, &box, [&] { ++calls; });
    box.setChecked(true);
    EXPECT_TRUE(seen);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace ui::testing
