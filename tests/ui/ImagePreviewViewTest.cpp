// The preview drawn as the user sees it: where the image lands in panes of several
// sizes, scrolling, clearing and unreadable files.

#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <filesystem>

#include "tests/support/TempDir.h"
#include "ui/ImagePreviewView.h"

namespace pixtora::testing {
namespace {

const QColor kBackground(100, 100, 110);

class ImagePreviewViewTest : public ::testing::Test {
protected:
    ImagePreviewViewTest() {
        QImage image(500, 375, QImage::Format_RGB888);
        image.fill(Qt::red);
        image.save(QString::fromStdString(imagePath()), "JPEG", 100);
    }

    std::string imagePath() const { return (dir.path() / "image.jpg").string(); }

    // Shows the view with a viewport of the given size.
    void ShowPane(QSize pane) {
        const int frame = 2 * view.frameWidth();
        view.resize(pane + QSize(frame, frame));
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // The bounding box of the red pixels of the viewport as drawn now.
    QRect DrawnImage() {
        const QImage drawn = view.viewport()->grab().toImage();
        QRect box;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor pixel = drawn.pixelColor(x, y);
                if (pixel.red() > 200 && pixel.green() < 60) box |= QRect(x, y, 1, 1);
            }
        }
        return box;
    }

    TempDir dir;
    ImagePreviewView view;
};

TEST_F(ImagePreviewViewTest, CentresAnImageSmallerThanThePane) {
    struct PaneCase {
        QSize pane;
        QPoint position;
    };
    // An odd remainder puts the extra pixel on the left and at the top.
    const PaneCase cases[] = {{{700, 450}, {100, 38}}, {{701, 451}, {101, 38}}, {{500, 375}, {0, 0}}};
    view.SetImage(imagePath());
    for (const PaneCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.pane.width()) + "x" + std::to_string(c.pane.height()));
        ShowPane(c.pane);
        ASSERT_EQ(view.viewport()->size(), c.pane);
        EXPECT_EQ(view.ImagePosition(), c.position);
        EXPECT_EQ(DrawnImage(), QRect(c.position, QSize(500, 375)));
        const QImage drawn = view.viewport()->grab().toImage();
        const QPoint corner(c.pane.width() - 1, c.pane.height() - 1);
        EXPECT_EQ(drawn.pixelColor(corner) == kBackground, !c.position.isNull());
        EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
    }
}

TEST_F(ImagePreviewViewTest, EveryPartOfALargerImageCanBeScrolledIntoView) {
    view.SetImage(imagePath());
    ShowPane({300, 200});
    const QSize pane = view.viewport()->size();
    EXPECT_EQ(view.ImagePosition(), QPoint(0, 0));
    EXPECT_EQ(DrawnImage(), QRect(QPoint(0, 0), pane));
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 500 - pane.width());
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 375 - pane.height());
    // Scrolled to the far end, the image's bottom right corner is the pane's.
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    EXPECT_EQ(DrawnImage(), QRect(QPoint(0, 0), pane));
    // A new image starts at its top left corner again.
    view.SetImage(imagePath());
    EXPECT_EQ(view.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
}

TEST_F(ImagePreviewViewTest, EmptyPathAndUnreadableFilesShowTheBackgroundAlone) {
    WriteFile(dir.path() / "broken.jpg", "not a picture");
    const std::string paths[] = {"", (dir.path() / "missing.jpg").string(), (dir.path() / "broken.jpg").string()};
    ShowPane({300, 200});
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        view.SetImage(imagePath());
        EXPECT_FALSE(DrawnImage().isEmpty());
        EXPECT_EQ(view.SetImage(path), 1);
        EXPECT_TRUE(DrawnImage().isEmpty());
        const QImage drawn = view.viewport()->grab().toImage();
        EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), kBackground);
        EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
    }
}

}  // namespace
}  // namespace pixtora::testing
