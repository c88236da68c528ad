// Runs GoogleTest suites inside a QApplication, with the test's own runtime folder (and
// the suite's scale factor, when it has one). Listing the tests needs no window system,
// so the application is made only for a run. Every test starts from the same state of
// the application, whatever ran before it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QWidget>
#include <cstdlib>

namespace {

// Undoes what a test may leave behind in the application: windows still open, the
// clipboard's content and the pointer over some widget. Qt remembers where the pointer
// was and which window it was in; a test that moves it onto a button would otherwise
// change what the next test's first move over that place does.
void RestoreApplication() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) window->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QGuiApplication::clipboard()->clear();
    // Off every screen, so under no window.
    QCursor::setPos(-1000, -1000);
    QCoreApplication::processEvents();
}

class ApplicationRestorer : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { RestoreApplication(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    ::setenv("XDG_RUNTIME_DIR", PIXTORA_UI_RUNTIME_DIR, 1);
#ifdef PIXTORA_UI_SCALE_FACTOR
    ::setenv("QT_SCALE_FACTOR", PIXTORA_UI_SCALE_FACTOR, 1);
#endif
    QApplication application(argc, argv);
    RestoreApplication();
    ::testing::UnitTest::GetInstance()->listeners().Append(new ApplicationRestorer);
    return RUN_ALL_TESTS();
}
