// The tests' own way of answering windows: a window nobody answers must end its test, named.
#include "tests/platform/ui/window_answers.h"

#include <gtest/gtest-spi.h>

#include <QMessageBox>

#include "platform/ui/application.h"
#include "tests/platform/ui/unanswered_window_guard.h"

namespace ui::testing {
namespace {

void showAMessageNobodyAnswers() {
    // The 300 ms limit keeps the test short; the guard lives until exec returns and watches only
    // during this call.
    const UnansweredWindowGuard guard(300);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Aviso"),
                    QStringLiteral("Ninguém responde"));
    box.exec();
}

TEST(UnansweredWindowGuard, AWindowNobodyAnswersFailsTheTestNamingItAndIsClosed) {
    Application::instance();
    // The guard closing the box is what lets exec return; the macro checks that the guard's
    // failure happened and that its message contains this text.
    EXPECT_NONFATAL_FAILURE(showAMessageNobodyAnswers(),
                            "nobody answered QMessageBox \"Aviso\": Ninguém responde");
}

TEST(WindowAnswers, AWaitThatNeverHoldsSaysWhatItWaitedFor) {
    Application::instance();
    const ::testing::AssertionResult waited = waitUntil(
        "the impossible", [] { return false; }, 50);
    EXPECT_FALSE(waited);
    EXPECT_STREQ(waited.message(), "waited 50 ms for the impossible in vain");
}

}  // namespace
}  // namespace ui::testing
