#include <gtest/gtest.h>

#include <QApplication>

#include "tests/platform/ui/unanswered_window_guard.h"

// The host's application object exists before the library is loaded, as in the ERP's client.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();  // listing needs no display
    }
    QApplication app(argc, argv);
    const ui::testing::UnansweredWindowGuard guard;
    return RUN_ALL_TESTS();
}
