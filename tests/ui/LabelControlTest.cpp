// The link label painted into pictures and clicked: colours, gradient bands, text
// layout, embossing, rotation, flashing, frames, links and the hand cursor.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBitmap>
#include <QDesktopServices>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "tests/ui/OpenedUrls.h"
#include "ui/HandCursor.h"
#include "ui/LabelControl.h"

namespace pixtora {
namespace {

// Fixed inks for the pixel checks, independent of the platform palette; kGrey is the mid-grey
// background of the emboss test.
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kGrey(128, 128, 128);

// The label as it paints itself.
QImage Picture(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The smallest rectangle holding every pixel that differs from the background.
QRect InkBox(const QImage& image, const QColor& background) {
    // A default QRect is null, and uniting a null rect with a one-pixel rect gives that pixel, so
    // an image of pure background returns an empty box, which the tests read as nothing drawn.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != background) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Needs an exact match of colour, so antialiased edges of the text do not count; it returns at the
// first hit.
bool HasPixel(const QImage& image, const QColor& color) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == color) return true;
        }
    }
    return false;
}

// Every test shares one dialog of 420 x 200 holding a word-wrapped, top-left label, and one
// LabelControl that takes the label over in Open.
class LabelControlTest : public ::testing::Test {
protected:
    // The label is a child of the dialog, so the dialog deletes it; members are destroyed in
    // reverse order, so control goes before dialog and label.
    LabelControlTest() {
        dialog.resize(420, 200);
        label = new QLabel("Label", &dialog);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    // Shows the dialog with the label at the size given and takes the label over.
    void Open(int width, int height) {
        // The label is sized and the dialog exposed before Attach, and InitLabel runs only after
        // Attach has succeeded.
        label->setGeometry(0, 0, width, height);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_TRUE(control.Attach(label));
        control.InitLabel();
    }

    // Black text on white, so that every mark of the text is ink.
    void BlackOnWhite() { control.SetBackgroundColor(kWhite, kBlack, false).SetForegroundColor(kBlack); }

    // Tolerances and the one-line or several-lines test are measured in this height, so they
    // follow the label's current font.
    int LineHeight() const { return label->fontMetrics().height(); }

    QDialog dialog;
    QLabel* label = nullptr;
    LabelControl control;
};

// The label is given its own font, yet after Open it carries the dialog's, so the control replaces
// it with the dialog's font.
TEST_F(LabelControlTest, PaintsWindowTextOnButtonFaceInTheDialogsFont) {
    QFont dialogFont("DejaVu Serif");
    dialogFont.setPixelSize(15);
    dialog.setFont(dialogFont);
    label->setFont(QFont("DejaVu Sans Mono", 9));
    label->setText("Hello");
    Open(200, 40);
    EXPECT_EQ(label->font(), dialogFont);

    const QPalette palette = QGuiApplication::palette();
    const QImage picture = Picture(*label);
    // The bottom-right pixel of the 200 x 40 label is far from the text, so it shows the
    // background alone.
    EXPECT_EQ(picture.pixelColor(199, 39), palette.color(QPalette::Button));
    EXPECT_TRUE(HasPixel(picture, palette.color(QPalette::WindowText)));
    const QRect ink = InkBox(picture, palette.color(QPalette::Button));
    // Ink starting within 4 pixels of the left and half a line of the top places the text at the
    // top-left corner.
    EXPECT_LT(ink.left(), 4);
    EXPECT_LT(ink.top(), LineHeight() / 2);
}

// The picture is taken before the palette is put back, so the checks run on it while later tests
// see the original palette.
TEST_F(LabelControlTest, TakesTheNewButtonFaceWhenThePaletteChanges) {
    Open(100, 20);
    const QPalette original = QApplication::palette();
    QPalette changed = original;
    changed.setColor(QPalette::Button, QColor(18, 52, 86));
    QApplication::setPalette(changed);
    // The widgets learn of the new palette through posted events.
    QCoreApplication::sendPostedEvents();
    const QImage picture = Picture(*label);
    QApplication::setPalette(original);
    QCoreApplication::sendPostedEvents();
    // The bottom-right pixel of the 100 x 20 label, away from any text.
    EXPECT_EQ(picture.pixelColor(99, 19), QColor(18, 52, 86));
}

// One width of label, the number of bands it splits into, and the widths and reds expected at the
// ends.
struct GradientCase {
    int width;
    int bands;
    int firstBandWidth;
    int lastBandWidth;
    // Red of the second and of the last band.
    int secondRed;
    int lastRed;
};

// The columns of one row as runs of equal colour.
struct ColourRun {
    QColor color;
    int width;
};

// Example: a row of black, black, red gives {black, 2} and {red, 1}; the gradient test counts
// bands this way.
std::vector<ColourRun> Runs(const QImage& image, int row) {
    std::vector<ColourRun> runs;
    for (int x = 0; x < image.width(); ++x) {
        const QColor color = image.pixelColor(x, row);
        if (runs.empty() || runs.back().color != color) {
            runs.push_back({color, 1});
        } else {
            ++runs.back().width;
        }
    }
    return runs;
}

// Traced: 50 bands give a step of 255 x 256 / 50 = 1305.6, truncated to 1305, so the second band
// has red 1305 / 256 = 5 and the last 49 x 1305 / 256 = 249. 100 bands give 652, reds 2 and 252;
// at width 150, 99 bands of 1 leave 51 for the last.
TEST_F(LabelControlTest, GradientIsPaintedInBandsOfWholeSteps) {
    // Black to pure red: the red step is 255 x 256 / bands in 1/256 units, truncated,
    // so the last band falls short of 255.
    const GradientCase cases[] = {
        {50, 50, 1, 1, 1305 / 256, 49 * 1305 / 256},
        {150, 100, 1, 51, 652 / 256, 252},
        {400, 100, 4, 4, 652 / 256, 252},
    };
    // Empty text leaves only the gradient to inspect; each case resizes the same label.
    Open(10, 12);
    control.SetBackgroundColor(kBlack, QColor(255, 0, 0), true).SetLabelText("");
    for (const GradientCase& c : cases) {
        SCOPED_TRACE(c.width);
        label->resize(c.width, 12);
        const QImage picture = Picture(*label);
        const std::vector<ColourRun> runs = Runs(picture, 0);
        ASSERT_EQ(static_cast<int>(runs.size()), c.bands);
        EXPECT_EQ(runs.front().width, c.firstBandWidth);
        EXPECT_EQ(runs.back().width, c.lastBandWidth);
        EXPECT_EQ(runs.front().color, kBlack);
        EXPECT_EQ(runs[1].color, QColor(c.secondRed, 0, 0));
        EXPECT_EQ(runs.back().color, QColor(c.lastRed, 0, 0));
        // Bands are vertical stripes, so every row of the 12 must match row 0 exactly.
        const QImage firstRow = picture.copy(0, 0, c.width, 1);
        for (int y = 1; y < picture.height(); ++y) {
            EXPECT_TRUE(picture.copy(0, y, c.width, 1) == firstRow) << "row " << y << " differs from the first";
        }
    }
}

// Where the ink box should fall, across and down, in each layout case.
enum class Across { Left, Centre, Right };
enum class Down { Top, Middle };

struct LayoutCase {
    const char* name;
    Qt::Alignment alignment;
    bool wordWrap;
    QString text;
    Across across;
    Down down;
    bool severalLines;
};

TEST_F(LabelControlTest, LaysOutTheTextByItsAlignment) {
    const QString longText = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda";
    // As these cases expect, centred and right-aligned text breaks between words even with word
    // wrap off, while AlignCenter breaks a long line neither way and keeps it in the middle; an
    // explicit line break sends it to the top.
    const LayoutCase cases[] = {
        {"left text breaks between words", Qt::AlignLeft | Qt::AlignTop, true, longText, Across::Left, Down::Top, true},
        {"left text without word wrap stays on one line", Qt::AlignLeft | Qt::AlignVCenter, false, longText,
         Across::Left, Down::Top, false},
        {"centred text breaks between words", Qt::AlignHCenter | Qt::AlignTop, false, longText, Across::Centre,
         Down::Top, true},
        {"short centred text", Qt::AlignHCenter | Qt::AlignTop, true, "Hi", Across::Centre, Down::Top, false},
        {"right-aligned text breaks between words", Qt::AlignRight | Qt::AlignTop, false, longText, Across::Right,
         Down::Top, true},
        {"centred both ways: one line in the middle", Qt::AlignCenter, true, "Hi", Across::Centre, Down::Middle,
         false},
        {"centred both ways: a line break keeps it at the top", Qt::AlignCenter, true, "Hi\nHo", Across::Centre,
         Down::Top, true},
        {"centred both ways: a long line is not broken", Qt::AlignCenter, true, longText, Across::Centre,
         Down::Middle, false},
    };
    const int width = 240;
    const int height = 90;
    Open(width, height);
    BlackOnWhite();
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        label->setAlignment(c.alignment);
        label->setWordWrap(c.wordWrap);
        control.SetLabelText(c.text);
        const QRect ink = InkBox(Picture(*label), kWhite);
        ASSERT_FALSE(ink.isEmpty());
        switch (c.across) {
            case Across::Left: EXPECT_LT(ink.left(), 4); break;
            // Centred ink has left + right near width - 1: ink from 100 to 139 sums to 239 on the
            // 240-pixel label.
            case Across::Centre: EXPECT_NEAR(ink.left() + ink.right(), width - 1, 4); break;
            case Across::Right: EXPECT_GT(ink.right(), width - 5); break;
        }
        switch (c.down) {
            case Down::Top: EXPECT_LT(ink.top(), LineHeight() / 2); break;
            // The same centring test down the label: top + bottom near 89 for the 90-pixel height,
            // within half a line.
            case Down::Middle: EXPECT_NEAR(ink.top() + ink.bottom(), height - 1, LineHeight() / 2); break;
        }
        // Ink taller than one and a half lines can only come from more than one line.
        EXPECT_EQ(ink.height() > LineHeight() * 3 / 2, c.severalLines) << ink.height();
    }
}

// White text on grey gives the plain picture; grey text with a white emboss then leaves only the
// emboss pass visible, which must be the plain picture moved by one pixel.
TEST_F(LabelControlTest, EmbossedTextIsDrawnAgainOnePixelAway) {
    Open(200, 40);
    control.SetBackgroundColor(kGrey, kBlack, false).SetLabelText("Emboss");
    // The plain text in the emboss colour, then the embossed text whose first pass
    // vanishes on the background: what remains is the second pass alone.
    control.SetForegroundColor(kWhite);
    const QImage plain = Picture(*label);
    ASSERT_FALSE(InkBox(plain, kGrey).isEmpty());
    control.SetForegroundColor(kGrey).SetEmbossColor(kWhite);

    for (const bool downRight : {false, true}) {
        SCOPED_TRACE(downRight ? "down and right" : "up and left");
        control.SetEmbossedText(true, downRight);
        const QImage embossed = Picture(*label);
        const int offset = downRight ? 1 : -1;
        int differences = 0;
        // The outer ring of pixels is skipped, so x - offset and y - offset stay inside the 200 x
        // 40 image for either sign.
        for (int y = 1; y < 39; ++y) {
            for (int x = 1; x < 199; ++x) {
                if (embossed.pixel(x, y) != plain.pixel(x - offset, y - offset)) ++differences;
            }
        }
        EXPECT_EQ(differences, 0);
    }
}

// On a 120 x 120 label the centre is at 60, 60; ink taller than wide and wholly above and left of
// it shows text turned upward from the centre.
TEST_F(LabelControlTest, RotatedTextTurnsAboutTheCentre) {
    Open(120, 120);
    BlackOnWhite();
    control.SetLabelText("Turned").SetTextAngle(90, true);
    const QRect ink = InkBox(Picture(*label), kWhite);
    ASSERT_FALSE(ink.isEmpty());
    // Turned a quarter counter-clockwise, the text runs upward from the centre, its
    // base line on the centre's column.
    EXPECT_GT(ink.height(), ink.width());
    EXPECT_LE(ink.bottom(), 60);
    EXPECT_LT(ink.top(), 40);
    EXPECT_LE(ink.right(), 60);
}

// Flashing starts with the text hidden, then the loop polls up to 40 times 50 ms, two seconds, for
// it to reappear; turning flashing off leaves the text drawn.
TEST_F(LabelControlTest, FlashingTextVanishesOnEveryOtherTick) {
    Open(120, 30);
    BlackOnWhite();
    control.BlinkText(true);
    EXPECT_TRUE(InkBox(Picture(*label), kWhite).isEmpty());
    bool shown = false;
    for (int wait = 0; wait < 40 && !shown; ++wait) {
        QTest::qWait(50);
        shown = !InkBox(Picture(*label), kWhite).isEmpty();
    }
    EXPECT_TRUE(shown);
    control.BlinkText(false);
    EXPECT_FALSE(InkBox(Picture(*label), kWhite).isEmpty());
}

// Point 50, 15 is the middle of the label at the dialog's origin, so it shows the dialog's green
// only while the label paints no background.
TEST_F(LabelControlTest, TransparentLabelShowsWhatLiesBehind) {
    dialog.setAutoFillBackground(true);
    QPalette palette = dialog.palette();
    palette.setColor(QPalette::Window, QColor(10, 120, 30));
    dialog.setPalette(palette);
    Open(100, 30);
    control.SetLabelText("").SetNoBackground(true);
    EXPECT_EQ(Picture(dialog).pixelColor(50, 15), QColor(10, 120, 30));
    control.SetNoBackground(false);
    EXPECT_EQ(Picture(dialog).pixelColor(50, 15), label->palette().color(QPalette::Button));
}

// Each frame takes one pixel from every side of the contents: thin border or sunken edge alone
// leave 98 x 28, both together 96 x 26.
TEST_F(LabelControlTest, BorderAndEdgeFrameTheText) {
    Open(100, 30);
    control.SetBackgroundColor(kWhite, kBlack, false).SetLabelText("");
    control.SetThinBorder(true);
    EXPECT_EQ(label->contentsRect(), QRect(1, 1, 98, 28));
    const QImage bordered = Picture(*label);
    EXPECT_NE(bordered.pixelColor(0, 15), kWhite);
    EXPECT_EQ(bordered.pixelColor(1, 15), kWhite);
    control.SetSunkenEdge(true);
    EXPECT_EQ(label->contentsRect(), QRect(2, 2, 96, 26));
    control.SetThinBorder(false);
    EXPECT_EQ(label->contentsRect(), QRect(1, 1, 98, 28));
    control.SetSunkenEdge(false);
    EXPECT_EQ(label->contentsRect(), QRect(0, 0, 100, 30));
}

// The face name is cut to its first 31 characters. Point size is turned into pixels as dpi x 130 /
// 720: at 96 dpi, 12480 / 720 = 17.33, truncated to 17.
TEST_F(LabelControlTest, FontSettersChangeOneFeatureEach) {
    Open(200, 40);
    const QString longFace = "A Face Name Of Forty Characters Or So ..";
    control.SetFaceName(longFace).SetBold(true).SetItalic(true).SetUnderline(true).SetPointSize(13);
    const QFont font = label->font();
    EXPECT_EQ(font.family(), longFace.left(31));
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    const int dotsPerInch = static_cast<int>(label->screen()->logicalDotsPerInchY());
    EXPECT_EQ(font.pixelSize(), dotsPerInch * 13 * 10 / 720);
    if (dotsPerInch == 96) {
        EXPECT_EQ(font.pixelSize(), 17);
    }
    control.SetBold(false);
    EXPECT_EQ(label->font().weight(), QFont::Normal);
}

// A pixmap label still shows its red picture after a blue background is set.
TEST_F(LabelControlTest, PictureLabelKeepsItsOwnPainting) {
    QPixmap red(20, 20);
    red.fill(QColor(255, 0, 0));
    label->setPixmap(red);
    Open(20, 20);
    control.SetBackgroundColor(QColor(0, 0, 255), kBlack, false);
    EXPECT_EQ(Picture(*label).pixelColor(10, 10), QColor(255, 0, 0));
}

// With no value SetClickAction is not called, so the case checks what Open leaves in place.
struct ClickCase {
    const char* name;
    // SetClickAction's flags, when it is called.
    std::optional<std::pair<bool, bool>> clickAction;
    bool opens;
    bool notifies;
};

// The cases run in order on one control, so each SetClickAction stays in force until the next; one
// left and one right click must yield at most one URL and one signal.
TEST_F(LabelControlTest, ClickOpensTheTextOrNotifies) {
    const ClickCase cases[] = {
        {"a label takes clicks from the start", std::nullopt, true, false},
        {"link", std::pair(true, false), true, false},
        {"link that notifies", std::pair(true, true), false, true},
        {"no link", std::pair(false, false), false, false},
    };
    Open(200, 20);
    control.SetLabelText("https://pixtora.example/2006/01/15/");
    // opened.urls gathers the URLs the label opens, so no browser is started.
    testing::OpenedUrls opened("https");
    QSignalSpy notified(&control, &LabelControl::Notify);
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        opened.urls.clear();
        notified.clear();
        if (c.clickAction) control.SetClickAction(c.clickAction->first, c.clickAction->second);
        QTest::mouseClick(label, Qt::LeftButton);
        QTest::mouseClick(label, Qt::RightButton);
        EXPECT_EQ(opened.urls, c.opens ? std::vector<QUrl>{QUrl("https://pixtora.example/2006/01/15/")}
                                       : std::vector<QUrl>{});
        ASSERT_EQ(notified.size(), c.notifies ? 1 : 0);
        if (c.notifies) {
            EXPECT_EQ(notified[0][0].value<QLabel*>(), label);
            EXPECT_EQ(notified[0][1].toUInt(), 0x8200u);
        }
        // Without a link the clicks go through the label to the dialog.
        EXPECT_EQ(label->testAttribute(Qt::WA_TransparentForMouseEvents), !c.opens && !c.notifies);
    }
}

// The label keeps the arrow until UseHandCursor, which gives a bitmap cursor whose hot spot is at
// column 5 of the top row.
TEST_F(LabelControlTest, HandCursorPointsWithTheTipOfTheFinger) {
    Open(200, 20);
    EXPECT_EQ(label->cursor().shape(), Qt::ArrowCursor);
    control.UseHandCursor();
    const QCursor cursor = label->cursor();
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(5, 0));

    // The hot spot is on the black outline, and the hand fits in 17 x 22 pixels in the
    // upper left of the 32 x 32 square.
    const QImage shown = cursor.mask().toImage();
    const QImage black = cursor.bitmap().toImage();
    ASSERT_EQ(shown.size(), QSize(32, 32));
    EXPECT_EQ(qGray(shown.pixel(5, 0)), 0);
    EXPECT_EQ(qGray(black.pixel(5, 0)), 0);
    // The bounding box of every pixel whose mask reads black, built up like InkBox.
    QRect hand;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (qGray(shown.pixel(x, y)) == 0) hand |= QRect(x, y, 1, 1);
        }
    }
    EXPECT_EQ(hand, QRect(0, 0, 17, 22));
}

}  // namespace
}  // namespace pixtora
