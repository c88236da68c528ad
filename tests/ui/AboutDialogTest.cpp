// The About box opened, read, clicked and closed as a user does.

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <vector>

#include "tests/ui/OpenedUrls.h"
#include "tests/ui/Screenshot.h"
#include "ui/AboutDialog.h"
#include "ui/ProductInfo.h"

namespace pixtora {
namespace {

// Each test gets a fresh AboutDialog, built with the fixture and destroyed after the test.
class AboutDialogTest : public ::testing::Test {
protected:
    void Open() {
        dialog.show();
        // An ASSERT in this helper only returns from Open, so the calling test carries on after a
        // failure.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    // These lookups find children by object name, so they depend on the names the dialog gives its
    // widgets.
    QLabel& Label(const char* name) { return *dialog.findChild<QLabel*>(name); }
    QPushButton& Ok() { return *dialog.findChild<QPushButton*>("okButton"); }

    AboutDialog dialog;
};

TEST_F(AboutDialogTest, ShowsThePictureTheNameAndTheLinks) {
    Open();
    EXPECT_EQ(dialog.windowTitle(), "About Pixtora");
    ASSERT_FALSE(Label("picture").pixmap().isNull());
    EXPECT_EQ(Label("picture").pixmap().size(), QSize(200, 200));

    const QFont nameFont = Label("nameLabel").font();
    EXPECT_EQ(Label("nameLabel").text(), "Pixtora 0.7.3.1 beta");
    EXPECT_EQ(nameFont.family(), "Arial");
    // This is the expected size of a 13-point font in pixels: the integer dpi times 130, over 720.
    // At 96 dpi that is 12480 / 720, truncated to 17.
    EXPECT_EQ(nameFont.pixelSize(), static_cast<int>(dialog.screen()->logicalDotsPerInchY()) * 13 * 10 / 720);
    EXPECT_EQ(Label("authorLine").text(), kAuthorLine);

    for (const auto& [name, url] : {std::pair("homeLink", kHomePageUrl), std::pair("groupLink", kDiscussionGroupUrl)}) {
        SCOPED_TRACE(name);
        QLabel& link = Label(name);
        EXPECT_EQ(link.text(), url);
        EXPECT_EQ(link.font().family(), "Arial");
        EXPECT_TRUE(link.font().underline());
        EXPECT_EQ(link.cursor().hotSpot(), QPoint(5, 0));
        // The underline is drawn in the links' blue.
        const QImage picture = link.grab().toImage();
        bool blue = false;
        // The search stops at the first pixel that is exactly pure blue; a nearby shade does not
        // count.
        for (int y = 0; y < picture.height() && !blue; ++y) {
            for (int x = 0; x < picture.width() && !blue; ++x) blue = picture.pixelColor(x, y) == QColor(0, 0, 255);
        }
        EXPECT_TRUE(blue);
    }
    EXPECT_TRUE(Ok().isDefault());
    EXPECT_TRUE(Ok().hasFocus());
    testing::SaveScreenshot(dialog, "about-dialog");
}

TEST_F(AboutDialogTest, LinksOpenInTheBrowserAndTheBoxStaysOpen) {
    Open();
    testing::OpenedUrls opened("https");
    QTest::mouseClick(&Label("homeLink"), Qt::LeftButton);
    QTest::mouseClick(&Label("groupLink"), Qt::LeftButton);
    // The clicks must open exactly these two URLs, in click order.
    EXPECT_EQ(opened.urls, (std::vector<QUrl>{QUrl(kHomePageUrl), QUrl(kDiscussionGroupUrl)}));
    EXPECT_TRUE(dialog.isVisible());
}

// The three ways a user ends the dialog, each paired with the result exec must return.
enum class Ending { Ok, Escape, CloseBox };

struct EndingCase {
    const char* name;
    Ending ending;
    int result;
};

TEST_F(AboutDialogTest, OkEscapeAndTheCloseBoxEndIt) {
    const EndingCase cases[] = {
        {"OK", Ending::Ok, QDialog::Accepted},
        {"Escape", Ending::Escape, QDialog::Rejected},
        {"close box", Ending::CloseBox, QDialog::Rejected},
    };
    // The same dialog is run three times, one ending after another.
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // exec blocks in its own event loop, so the ending is queued with a zero timer and runs
        // once that loop is going.
        QTimer::singleShot(0, &dialog, [this, &c] {
            EXPECT_TRUE(dialog.isModal());
            switch (c.ending) {
                case Ending::Ok: QTest::mouseClick(&Ok(), Qt::LeftButton); break;
                case Ending::Escape: QTest::keyClick(&dialog, Qt::Key_Escape); break;
                // Closing a QDialog rejects it, as the window's close box does.
                case Ending::CloseBox: dialog.close(); break;
            }
        });
        EXPECT_EQ(dialog.exec(), c.result);
        EXPECT_FALSE(dialog.isVisible());
        // Each run sets the labels up afresh.
        EXPECT_EQ(Label("nameLabel").text(), "Pixtora 0.7.3.1 beta");
    }
}

}  // namespace
}  // namespace pixtora
