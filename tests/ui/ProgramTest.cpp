// The program from start to end: the exit status of a normal close, quitting while a
// stopped publish ends, and a start the XML library cannot serve.

#include <gtest/gtest.h>

#include <libxml/xmlmemory.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/xml/XmlDocument.h"
#include "tests/support/FtpServer.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/PublishDialog.h"
#include "ui/Program.h"

namespace pixtora::testing {
namespace {

// Makes every allocation of the XML library fail for the life of the object.
class FailingXmlLibrary {
public:
    FailingXmlLibrary() {
        // The library is set up before its allocations start to fail.
        XmlDocument warmUp;
        xmlMemGet(&free_, &malloc_, &realloc_, &strdup_);
        xmlMemSetup(free_, [](size_t) -> void* { return nullptr; }, [](void*, size_t) -> void* { return nullptr; },
                    [](const char*) -> char* { return nullptr; });
    }
    ~FailingXmlLibrary() { xmlMemSetup(free_, malloc_, realloc_, strdup_); }
    FailingXmlLibrary(const FailingXmlLibrary&) = delete;
    FailingXmlLibrary& operator=(const FailingXmlLibrary&) = delete;

private:
    xmlFreeFunc free_ = nullptr;
    xmlMallocFunc malloc_ = nullptr;
    xmlReallocFunc realloc_ = nullptr;
    xmlStrdupFunc strdup_ = nullptr;
};

// Ends the test process with a failure when it is still alive after the limit, so that
// a program that never ends fails its test instead of hanging the run.
class TimeLimit {
public:
    explicit TimeLimit(std::chrono::seconds limit)
        : watcher_([this, limit] {
              std::unique_lock lock(mutex_);
              if (ended_.wait_for(lock, limit, [this] { return done_; })) return;
              std::fprintf(stderr, "still running after %lld s: the program did not end\n",
                           static_cast<long long>(limit.count()));
              std::_Exit(EXIT_FAILURE);
          }) {}
    ~TimeLimit() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        watcher_.join();
    }
    TimeLimit(const TimeLimit&) = delete;
    TimeLimit& operator=(const TimeLimit&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread watcher_;
};

// The program's main window, once it shows.
MainFrame* ShownMainFrame() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* main = qobject_cast<MainFrame*>(window); main != nullptr && main->isVisible()) return main;
    }
    return nullptr;
}

using ProgramTest = MainWindowTest;

TEST_F(ProgramTest, ANormalCloseEndsWithTheSuccessStatus) {
    QTimer::singleShot(0, qApp, [] {
        if (MainFrame* main = ShownMainFrame()) main->close();
    });
    EXPECT_EQ(RunPixtora(), EXIT_SUCCESS);
    // Closing saved nothing.
    EXPECT_FALSE(std::filesystem::exists(folders.root() / "database.xml"));
}

// The user stops a publish while the server refuses its first file and tries Insert;
// then the window is closed or the application quits, while a second copy of the
// program stores a new site title. The program ends within the worker's remaining
// attempt and keeps that title.
TEST_F(ProgramTest, ClosingOrQuittingWhileAStoppedPublishEndsEndsTheProgram) {
    struct Case {
        const char* name;
        void (*end)(MainFrame&);
    };
    const Case cases[] = {
        {"closing the window", [](MainFrame& main) { main.close(); }},
        {"quitting", [](MainFrame&) { QApplication::quit(); }},
    };
    FtpServer server;
    UsePublishSettings(server);
    WriteLog({MakeEntry("2006-01-15 14:03:27", "Harbour")});
    server.RefuseWritesUnder("www");
    const TimeLimit limit(std::chrono::seconds(120));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string title = std::string("Stored meanwhile before ") + c.name;
        QTimer::singleShot(0, qApp, [] { ShownMainFrame()->findChild<QAction*>("publishAction")->trigger(); });
        std::chrono::steady_clock::time_point ended;
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
            auto* dialog = qobject_cast<PublishDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr ||
                !dialog->findChild<QPlainTextEdit*>("logEdit")->toPlainText().contains("Error uploading"))
                return;
            poll->stop();
            poll->deleteLater();
            QTest::mouseClick(dialog->findChild<QPushButton*>("stopButton"), Qt::LeftButton);
            Settings other;
            other.Load();
            other.PixtoraTitle = title;
            other.Save();
            QTimer::singleShot(0, qApp, [&] {
                MainFrame& main = *ShownMainFrame();
                main.findChild<QAction*>("insertAction")->trigger();
                ended = std::chrono::steady_clock::now();
                c.end(main);
            });
        });
        poll->start(10);

        EXPECT_EQ(RunPixtora(), EXIT_SUCCESS);
        const std::chrono::duration<double> ending = std::chrono::steady_clock::now() - ended;
        std::printf("%s to the end of the program while a stopped publish ends: %.3f s\n", c.name, ending.count());
        // Quitting closes the window, which asks to quit once more; the program's last
        // wait takes that request after the loop has ended, and Qt keeps it for the next
        // loop. One turn of the application's loop clears it for the tests that follow.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QApplication::exec();
        Settings stored;
        stored.Load();
        EXPECT_EQ(stored.PixtoraTitle, title);
    }
    EXPECT_EQ(server.Logins(), 2);
}

TEST_F(ProgramTest, WithoutXmlDocumentsTheProgramSaysSoAndFails) {
    QString shown;
    QString caption;
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        poll->stop();
        poll->deleteLater();
        shown = box->text();
        caption = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });
    poll->start(10);
    int status = 0;
    {
        const FailingXmlLibrary failing;
        status = RunPixtora();
    }
    EXPECT_EQ(status, EXIT_FAILURE);
    EXPECT_EQ(shown,
              "Pixtora cannot start: the XML library cannot create a document (Unable to create XML parser object).");
    EXPECT_EQ(caption, "Pixtora");
}

}  // namespace
}  // namespace pixtora::testing
