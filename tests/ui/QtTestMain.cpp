// Runs GoogleTest suites inside a QApplication, with the test's own runtime folder (and
// the suite's scale factor, when it has one).
// Listing the tests needs no window system, so the application is made only for a run.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    ::setenv("XDG_RUNTIME_DIR", PIXTORA_UI_RUNTIME_DIR, 1);
#ifdef PIXTORA_UI_SCALE_FACTOR
    ::setenv("QT_SCALE_FACTOR", PIXTORA_UI_SCALE_FACTOR, 1);
#endif
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
