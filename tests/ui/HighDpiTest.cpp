// The program's pictures on a screen with two device pixels to the pixel: this suite
// runs with QT_SCALE_FACTOR=2 (set by its main before the application starts).

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include "tests/support/TempDir.h"
#include "ui/AboutDialog.h"
#include "ui/ImagePreviewView.h"
#include "ui/LabelControl.h"
#include "ui/ToolBarEx.h"

namespace pixtora::testing {
namespace {

const QColor kBackground(100, 100, 110);

// An image whose every pixel has a colour of its own, so that any scaling or shift
// shows.
QImage Pattern(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 64 + (y / 256) * 16 + 1));
    }
    return image;
}

class HighDpiTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(qApp->devicePixelRatio(), 2.0) << "the suite runs at a scale factor of 2"; }
};

class PreviewAtScaleTwo : public HighDpiTest {
protected:
    // Shows the preview with a viewport of the given size in pixels and the image.
    void Show(QSize pane, const QImage& image) {
        ASSERT_TRUE(image.save(QString::fromStdString((dir.path() / "image.png").string()), "PNG"));
        const int frame = 2 * view.frameWidth();
        view.resize(pane + QSize(frame, frame));
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.SetImage(dir.path().string() + "/", "image.png");
    }
    // The viewport as drawn now, one entry per device pixel.
    QImage Drawn() { return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    TempDir dir;
    ImagePreviewView view;
};

TEST_F(PreviewAtScaleTwo, DrawsOneImagePixelPerDevicePixelCentred) {
    const QImage image = Pattern(41, 31);
    Show(QSize(150, 100), image);
    const QImage drawn = Drawn();
    ASSERT_EQ(drawn.size(), QSize(300, 200));
    // Centred among 300 x 200 device pixels, the extra pixel on the left and the top.
    EXPECT_EQ(view.ImagePosition(), QPoint(130, 85));
    EXPECT_EQ(drawn.copy(QRect(QPoint(130, 85), image.size())), image);
    EXPECT_EQ(drawn.pixelColor(129, 85), kBackground);
    EXPECT_EQ(drawn.pixelColor(130 + 41, 85), kBackground);
    EXPECT_EQ(drawn.pixelColor(130, 85 + 31), kBackground);
}

TEST_F(PreviewAtScaleTwo, ScrollsThroughTheWholeImageInDevicePixels) {
    const QImage image = Pattern(700, 500);
    Show(QSize(150, 100), image);
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 700 - 300);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 500 - 200);
    EXPECT_EQ(Drawn(), image.copy(0, 0, 300, 200));
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    EXPECT_EQ(Drawn(), image.copy(400, 300, 300, 200));
}

TEST_F(HighDpiTest, ToolbarImagesComeAtTwiceTheSize) {
    for (const char* name : {"insert", "delete", "publish", "save", "settings", "about"}) {
        SCOPED_TRACE(name);
        const QPixmap shown = ToolbarImage(name).pixmap(QSize(24, 24));
        EXPECT_EQ(shown.devicePixelRatio(), 2.0);
        QImage drawn = shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        drawn.setDevicePixelRatio(1);
        const QImage large = QImage(QString(":/pictures/%1@2x.png").arg(name));
        ASSERT_EQ(large.size(), QSize(48, 48));
        EXPECT_EQ(drawn, large.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

TEST_F(HighDpiTest, TheAboutPictureIsDrawnAtTheScreensDensity) {
    AboutDialog about;
    const QPixmap picture = about.findChild<QLabel*>("picture")->pixmap();
    EXPECT_EQ(picture.devicePixelRatio(), 2.0);
    EXPECT_EQ(picture.size(), QSize(400, 400));
    EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(200, 200));
}

TEST_F(HighDpiTest, TheHandCursorComesAtTwiceTheSizeInBlackWhiteAndClear) {
    QDialog dialog;
    auto* label = new QLabel("https://pixtora.example/", &dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    LabelControl link;
    ASSERT_TRUE(link.Attach(label));
    link.InitLabel();
    link.UseHandCursor();

    const QCursor cursor = label->cursor();
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(5, 0));
    EXPECT_EQ(cursor.pixmap().devicePixelRatio(), 2.0);
    const QImage hand = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(hand.size(), QSize(64, 64));
    QRect drawn;
    bool smoothed = false;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const QRgb pixel = hand.pixel(x, y);
            const bool clear = qAlpha(pixel) == 0;
            EXPECT_TRUE(clear || pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255))
                << "a blurred pixel at " << x << ", " << y;
            if (!clear) drawn |= QRect(x, y, 1, 1);
            if (x % 2 == 1 && y % 2 == 1) {
                const QRgb block[] = {hand.pixel(x - 1, y - 1), hand.pixel(x, y - 1), hand.pixel(x - 1, y), pixel};
                smoothed = smoothed || block[0] != block[1] || block[0] != block[2] || block[0] != block[3];
            }
        }
    }
    // The hand of 17 x 22 pixels, drawn in 34 x 44 device pixels, its finger's tip on top.
    EXPECT_EQ(drawn, QRect(0, 0, 34, 44));
    EXPECT_EQ(hand.pixel(11, 0), qRgb(0, 0, 0));
    EXPECT_TRUE(smoothed) << "a drawing of its own, not the small hand enlarged";
}

}  // namespace
}  // namespace pixtora::testing
