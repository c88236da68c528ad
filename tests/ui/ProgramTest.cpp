// The program from start to end: the exit status of a normal close, and a start the
// XML library cannot serve.

#include <gtest/gtest.h>

#include <libxml/xmlmemory.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <cstring>

#include "platform/xml/XmlDocument.h"
#include "tests/ui/MainWindowFixture.h"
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

using ProgramTest = MainWindowTest;

TEST_F(ProgramTest, ANormalCloseEndsWithTheSuccessStatus) {
    QTimer::singleShot(0, qApp, [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* main = qobject_cast<MainFrame*>(window); main != nullptr && main->isVisible()) main->close();
        }
    });
    EXPECT_EQ(RunPixtora(), EXIT_SUCCESS);
    // Closing saved nothing.
    EXPECT_FALSE(std::filesystem::exists(folders.root() / "database.xml"));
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
