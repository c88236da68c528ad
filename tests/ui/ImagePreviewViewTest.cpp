// The preview drawn as the user sees it: where the image lands in panes of several
// sizes, scrolling, clearing and unreadable files.

#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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
        image.save(QString::fromStdString(folder() + "image.jpg"), "JPEG", 100);
    }

    std::string folder() const { return dir.path().string() + "/"; }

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
    view.SetImage(folder(), "image.jpg");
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
    view.SetImage(folder(), "image.jpg");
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
    view.SetImage(folder(), "image.jpg");
    EXPECT_EQ(view.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
}

// A received log may name anything as an image: what is not a regular file inside the
// database folder is never opened, so nothing from elsewhere is shown and a FIFO cannot
// hold the window, and a file larger than any image the import makes is not read.
TEST_F(ImagePreviewViewTest, EmptyNameAndUnreadableFilesShowTheBackgroundAlone) {
    TempDir outside;
    WriteFile(dir.path() / "broken.jpg", "not a picture");
    std::filesystem::copy_file(dir.path() / "image.jpg", outside.path() / "private.jpg");
    std::filesystem::create_symlink(outside.path() / "private.jpg", dir.path() / "absolute.jpg");
    std::filesystem::create_symlink("../" + outside.path().filename().string() + "/private.jpg",
                                    dir.path() / "relative.jpg");
    ASSERT_EQ(::mkfifo((dir.path() / "fifo.jpg").c_str(), 0600), 0);
    // An image followed by 6 GiB, which no import makes; the hole takes no room on disk.
    std::filesystem::copy_file(dir.path() / "image.jpg", dir.path() / "huge.jpg");
    std::filesystem::resize_file(dir.path() / "huge.jpg", std::uintmax_t{6} << 30);
    const std::string names[] = {"", "missing.jpg", "broken.jpg", "absolute.jpg", "relative.jpg", "fifo.jpg",
                                 "huge.jpg"};
    ShowPane({300, 200});
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        view.SetImage(folder(), "image.jpg");
        EXPECT_FALSE(DrawnImage().isEmpty());
        // Were the FIFO opened, a writer coming by after ten seconds would let it go.
        std::promise<void> shown;
        std::thread writer([fifo = dir.path() / "fifo.jpg", done = shown.get_future()] {
            if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return;
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(view.SetImage(folder(), name), 1);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        shown.set_value();
        writer.join();
        EXPECT_TRUE(DrawnImage().isEmpty());
        const QImage drawn = view.viewport()->grab().toImage();
        EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), kBackground);
        EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
    }
}

}  // namespace
}  // namespace pixtora::testing
