#include <gtest/gtest.h>

#include <QApplication>

// The host's application object exists before the library is loaded, as in the ERP's client.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();  // listing needs no display
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
