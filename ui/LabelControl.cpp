/*
 * Takes over the painting and click handling of an existing QLabel by filtering its events. Attach
 * installs this object as the label's event filter. From then on eventFilter sends paints to
 * Paint, which draws the frame, background and text from this object's fields; left presses go to
 * OnClick and palette changes to OnPaletteChange. Each setter updates fields and then repaints
 * through Redraw, rebuilds the font through RemakeFont, or reapplies the frame through ApplyFrame.
 * A flash timer ticking in timerEvent toggles flashOn_ and repaints. Frame setters reach the label
 * only when they are called after Attach.
 */
#include "ui/LabelControl.h"

#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimerEvent>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cstdlib>

#include "ui/HandCursor.h"

namespace pixtora {
namespace {

constexpr int kFlashIntervalMs = 500;
constexpr int kMaxTextLength = 1999;
constexpr int kMaxFaceNameLength = 31;
constexpr int kMaxGradientBands = 100;

// Fills the client rectangle with bands from one colour (left) to another (right),
// stepping each channel in 1/256 units: at most 100 bands, one per pixel in narrower
// labels, the last band reaching the right edge.
void PaintGradientBands(QPainter& painter, const QRect& client, const QColor& from, const QColor& to) {
    // With a 250-pixel client going from black to red 255 there are 100 bands. The red step is
    // 255*256/100 = 652 in 1/256 units, and bands are 2 pixels wide, the last one 250 - 99*2 = 52
    // wide. The last band's red is 99*652/256 = 252, because the steps are truncated.
    const int bands = std::min(kMaxGradientBands, client.width());
    // A width of 0 gives no bands and paints nothing, and a width of 1 gives one band in the start
    // colour; a divisor of 1 keeps the division defined in both cases.
    const int divisor = bands < 2 ? 1 : bands;
    const std::array<int, 3> start = {from.red(), from.green(), from.blue()};
    const std::array<int, 3> end = {to.red(), to.green(), to.blue()};
    std::array<int, 3> running{};
    std::array<int, 3> step{};
    for (std::size_t channel = 0; channel < 3; ++channel) {
        step[channel] = (end[channel] - start[channel]) * 256 / divisor;
        running[channel] = start[channel] * 256;
    }
    const int bandWidth = client.width() / divisor;
    int left = client.left();
    for (int band = 0; band < bands; ++band) {
        const int right = band == bands - 1 ? client.left() + client.width() : left + bandWidth;
        const QColor color((running[0] / 256) & 0xFF, (running[1] / 256) & 0xFF, (running[2] / 256) & 0xFF);
        painter.fillRect(QRect(left, client.top(), right - left, client.height()), color);
        left = right;
        for (std::size_t channel = 0; channel < 3; ++channel) running[channel] += step[channel];
    }
}

bool ShowsPicture(const QLabel& label) {
    return !label.pixmap().isNull() || !label.picture().isNull() || label.movie() != nullptr;
}

}  // namespace

// Defaults come from the application palette: window text for the text, and the button colour as
// the face painted when no solid background is set.
LabelControl::LabelControl()
    : textColor_(QGuiApplication::palette().color(QPalette::WindowText)),
      faceBrush_(QGuiApplication::palette().color(QPalette::Button)) {}

bool LabelControl::Attach(QLabel* label) {
    // Attaching the label that is already taken over succeeds again.
    if (label == nullptr || (label_ != nullptr && label_ != label)) return false;
    label_ = label;
    label->installEventFilter(this);
    return true;
}

void LabelControl::InitLabel() {
    if (label_ == nullptr) return;
    // Clearing mouse transparency lets left presses reach eventFilter. Until SetClickAction says
    // otherwise, a click opens the text as a link.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // Once a picture is seen, painting stays with the label, since paintEnabled_ is never set back
    // to true.
    if (ShowsPicture(*label_)) paintEnabled_ = false;
    if (!paintEnabled_) return;
    label_->setTextFormat(Qt::PlainText);
    if (const QWidget* parent = label_->parentWidget()) {
        // Replaces logFont_, so font setters called before InitLabel are lost when the label has a
        // parent.
        logFont_ = parent->font();
        RemakeFont();
    }
}

LabelControl& LabelControl::SetBackgroundColor(const QColor& color, const QColor& gradientColor, bool useGradient) {
    backgroundColor_ = color;
    gradientColor_ = gradientColor;
    gradient_ = useGradient;
    // A gradient leaves the brush empty. PaintBackground then paints the bands, and a flashing
    // text's off phase turns black.
    backgroundBrush_ = useGradient ? QBrush() : QBrush(color);
    Redraw();
    return *this;
}

LabelControl& LabelControl::SetForegroundColor(const QColor& color) {
    textColor_ = color;
    Redraw();
    return *this;
}

LabelControl& LabelControl::SetLabelText(const QString& text) {
    if (label_ != nullptr) label_->setText(text);
    Redraw();
    return *this;
}

LabelControl& LabelControl::SetBold(bool bold) {
    logFont_.setWeight(bold ? QFont::Bold : QFont::Normal);
    RemakeFont();
    return *this;
}

LabelControl& LabelControl::SetFaceName(const QString& face) {
    logFont_.setFamily(face.left(kMaxFaceNameLength));
    RemakeFont();
    return *this;
}

LabelControl& LabelControl::SetUnderline(bool underline) {
    logFont_.setUnderline(underline);
    RemakeFont();
    return *this;
}

LabelControl& LabelControl::SetItalic(bool italic) {
    logFont_.setItalic(italic);
    RemakeFont();
    return *this;
}

LabelControl& LabelControl::SetPointSize(int points) {
    const QScreen* screen = label_ != nullptr ? label_->screen() : QGuiApplication::primaryScreen();
    const int dotsPerInch = screen != nullptr ? static_cast<int>(screen->logicalDotsPerInchY()) : 96;
    // Pixel size is dpi * points * 10 / 720, truncated: 10 points at 96 dpi give 9600 / 720 = 13
    // pixels. Negative points give the same size as positive ones through abs.
    const int height = -(dotsPerInch * points * 10 / 720);
    // A height of 0 asks for no particular size: the font keeps the one it has.
    if (height != 0) logFont_.setPixelSize(std::abs(height));
    RemakeFont();
    return *this;
}

LabelControl& LabelControl::SetSunkenEdge(bool sunken) {
    sunkenEdge_ = sunken;
    ApplyFrame();
    return *this;
}

LabelControl& LabelControl::SetThinBorder(bool border) {
    thinBorder_ = border;
    ApplyFrame();
    return *this;
}

LabelControl& LabelControl::SetNoBackground(bool transparent) {
    transparent_ = transparent;
    Redraw();
    return *this;
}

LabelControl& LabelControl::BlinkText(bool blink) {
    // Stopping here also clears the flash mode, whereas BlinkBackground(false) only stops the
    // timer.
    flashTimer_.stop();
    if (blink) {
        // Flashing starts in the off phase (flashOn_ false), and the first tick comes 500 ms
        // later.
        StartFlashing(1);
    } else {
        flashMode_ = 0;
    }
    return *this;
}

LabelControl& LabelControl::BlinkBackground(bool blink) {
    flashTimer_.stop();
    if (blink) StartFlashing(2);
    return *this;
}

LabelControl& LabelControl::SetClickAction(bool link, bool notifyParent) {
    notifyParent_ = notifyParent;
    // Without link the label is transparent for mouse events, so presses go to the widget beneath
    // it.
    if (label_ != nullptr) label_->setAttribute(Qt::WA_TransparentForMouseEvents, !link);
    return *this;
}

LabelControl& LabelControl::UseHandCursor() {
    // The cursor is built for the label's pixel ratio, or for 1.0 without a label, and it is
    // applied only when a label is attached.
    linkCursor_ = HandCursor(label_ != nullptr ? label_->devicePixelRatioF() : 1.0);
    if (label_ != nullptr) label_->setCursor(*linkCursor_);
    return *this;
}

LabelControl& LabelControl::SetEmbossedText(bool embossed, bool downRight) {
    text3D_ = embossed;
    text3DDownRight_ = downRight;
    Redraw();
    return *this;
}

LabelControl& LabelControl::SetTextAngle(int degrees, bool rotate) {
    escapement_ = degrees * 10;
    rotated_ = rotate;
    RemakeFont();
    return *this;
}

LabelControl& LabelControl::SetEmbossColor(const QColor& color) {
    highlightColor_ = color;
    Redraw();
    return *this;
}

bool LabelControl::eventFilter(QObject* watched, QEvent* event) {
    // Only the label taken over is handled; label_ is a QPointer, so nothing matches once that
    // label is destroyed.
    if (watched != label_) return false;
    switch (event->type()) {
        case QEvent::Paint:
            if (!paintEnabled_) return false;
            Paint();
            // Returning true suppresses QLabel's own painting.
            return true;
        case QEvent::MouseButtonPress:
            // Other buttons pass through; a left press is consumed whether or not it leads to a
            // click.
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
            if (!label_->testAttribute(Qt::WA_TransparentForMouseEvents)) OnClick();
            return true;
        case QEvent::PaletteChange:
            OnPaletteChange();
            return false;
        default:
            return false;
    }
}

void LabelControl::timerEvent(QTimerEvent* event) {
    if (event->timerId() != flashTimer_.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    flashOn_ = !flashOn_;
    Redraw();
}

void LabelControl::Paint() {
    QPainter painter(label_);
    PaintFrame(painter);
    const QRect client = label_->contentsRect();
    // Clipping to the contents rectangle keeps the background and text off the frame just drawn.
    painter.setClipRect(client);
    const QString text = LimitedText();
    if (!transparent_) PaintBackground(painter, client);

    QColor color = textColor_;
    // In the off phase of a text flash, the text takes the solid background colour. Without a
    // solid brush (a gradient, or no colour set) it turns black, even though the face colour is
    // painted behind it.
    if (flashMode_ == 1 && !flashOn_) {
        color = backgroundBrush_.style() == Qt::NoBrush ? QColor(0, 0, 0) : backgroundBrush_.color();
    }
    painter.setPen(color);
    if (font_) painter.setFont(*font_);

    if (rotated_) {
        // Rotated text ignores alignment and emboss: its baseline starts at the client centre and
        // turns about that point.
        painter.translate(client.left() + client.width() / 2, client.top() + client.height() / 2);
        // The escapement turns the text counter-clockwise; Qt turns clockwise.
        painter.rotate(-escapement_ / 10.0);
        painter.drawText(QPointF(0, 0), text);
        return;
    }
    const int format = TextFormat(text);
    painter.drawText(client, format, text);
    if (text3D_) {
        painter.setPen(highlightColor_);
        const int offset = text3DDownRight_ ? 1 : -1;
        // The emboss pass is drawn over the text, one pixel off along both axes.
        painter.drawText(client.translated(offset, offset), format, text);
    }
}

void LabelControl::PaintFrame(QPainter& painter) const {
    const QFrame::Shape shape = label_->frameShape();
    if (shape == QFrame::NoFrame) return;
    QStyleOptionFrame option;
    option.initFrom(label_);
    option.rect = label_->frameRect();
    option.frameShape = shape;
    // A WinPanel frame uses the label's frame width as its line width; other shapes use the line
    // width.
    option.lineWidth = shape == QFrame::WinPanel ? label_->frameWidth() : label_->lineWidth();
    option.midLineWidth = label_->midLineWidth();
    if (label_->frameShadow() == QFrame::Sunken) option.state |= QStyle::State_Sunken;
    if (label_->frameShadow() == QFrame::Raised) option.state |= QStyle::State_Raised;
    label_->style()->drawControl(QStyle::CE_ShapedFrame, &option, &painter, label_);
}

void LabelControl::PaintBackground(QPainter& painter, const QRect& client) const {
    if (gradient_) {
        PaintGradientBands(painter, client, backgroundColor_, gradientColor_);
    } else {
        // A brush that was never set falls back to the face colour.
        painter.fillRect(client, backgroundBrush_.style() == Qt::NoBrush ? faceBrush_ : backgroundBrush_);
    }
}

int LabelControl::TextFormat(const QString& text) const {
    const Qt::Alignment alignment = label_->alignment();
    // AlignCenter needs both centre flags. "a\nb" is centred across and top-aligned, while "ab" is
    // centred both ways on a single line.
    if ((alignment & Qt::AlignCenter) == Qt::AlignCenter) {
        if (text.contains(QLatin1Char('\n'))) return Qt::AlignHCenter | Qt::AlignTop;
        return Qt::AlignCenter | Qt::TextSingleLine;
    }
    if (alignment & Qt::AlignHCenter) return Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    if (alignment & Qt::AlignRight) return Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap;
    if (!label_->wordWrap()) return Qt::AlignLeft | Qt::AlignTop;
    return Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
}

QString LabelControl::LimitedText() const {
    QString text = label_->text().left(kMaxTextLength);
    // Cutting at 1999 code units can split a surrogate pair; a lone high surrogate left at the end
    // is dropped, leaving 1998 units.
    if (!text.isEmpty() && text.back().isHighSurrogate()) text.chop(1);
    return text;
}

void LabelControl::OnClick() {
    if (notifyParent_) {
        emit Notify(label_, kLabelClickedCode);
        return;
    }
    // Relative paths are resolved against the process's current directory.
    QDesktopServices::openUrl(QUrl::fromUserInput(LimitedText(), QDir::currentPath()));
}

void LabelControl::OnPaletteChange() {
    faceBrush_ = QBrush(label_->palette().color(QPalette::Button));
    Redraw();
}

void LabelControl::StartFlashing(int mode) {
    flashOn_ = false;
    // Starting a QBasicTimer that is already running restarts it, so a second blink call resets
    // the phase.
    flashTimer_.start(kFlashIntervalMs, this);
    flashMode_ = mode;
}

void LabelControl::RemakeFont() {
    font_ = logFont_;
    if (label_ != nullptr) label_->setFont(*font_);
    Redraw();
}

void LabelControl::ApplyFrame() {
    if (label_ == nullptr) return;
    if (sunkenEdge_ && thinBorder_) {
        label_->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    } else if (sunkenEdge_) {
        label_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    } else if (thinBorder_) {
        label_->setFrameStyle(QFrame::Box | QFrame::Plain);
    } else {
        label_->setFrameStyle(QFrame::NoFrame);
    }
    label_->setLineWidth(1);
}

void LabelControl::Redraw() {
    // update only schedules a paint, so a chain of setters leads to a single repaint.
    if (label_ != nullptr) label_->update();
}

}  // namespace pixtora
