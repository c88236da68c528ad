#pragma once

#include <QBasicTimer>
#include <QBrush>
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class QPainter;
class QRect;

namespace pixtora {

// The code a link label in notify mode sends with its notification.
inline constexpr unsigned kLabelClickedCode = 0x8200;

// A label that takes over an existing QLabel of a dialog and paints it itself: colours,
// a solid or left-to-right gradient background, any font, embossed or rotated text, a
// transparent mode, a flashing text, and a link mode in which a click opens the label's
// text with the desktop's default handler (or notifies instead) under a pointing hand.
//
// The label's own properties stand for the control's style. The text is laid out by its
// alignment and word wrap: centred across and down (Qt::AlignCenter) is the centred
// image mode (centred across, and down too when the text is one line); otherwise centred
// across or right-aligned text breaks between words, and left-aligned text breaks only
// when the label wraps words. The label takes clicks only while it is not transparent
// for mouse events. A label that shows a picture, pixmap or movie keeps its own painting.
//
// Use: construct it as a member of the dialog, Attach it to the dialog's label when the
// dialog is set up, call InitLabel when that succeeded, then the setters. Every setter
// returns the label so that calls can be chained.
class LabelControl : public QObject {
    Q_OBJECT

public:
    LabelControl();

    // Takes over the label: from now on this object paints it and answers its clicks.
    // Fails for no label, or while another label is taken over.
    bool Attach(QLabel* label);

    // Makes the label take clicks and plain text, and takes the parent's font; a label
    // that shows a picture keeps its own painting.
    void InitLabel();

    // The background: a solid colour, or a gradient from it (left) to the gradient
    // colour (right).
    LabelControl& SetBackgroundColor(const QColor& color, const QColor& gradientColor, bool useGradient);
    // The colour of the text.
    LabelControl& SetForegroundColor(const QColor& color);
    // The label's text.
    LabelControl& SetLabelText(const QString& text);
    // Bold (weight 700) or normal (weight 400) text.
    LabelControl& SetBold(bool bold);
    // The font's face; names longer than 31 characters are cut.
    LabelControl& SetFaceName(const QString& face);
    // Underlined text.
    LabelControl& SetUnderline(bool underline);
    // Italic text.
    LabelControl& SetItalic(bool italic);
    // The font's size in points on the label's screen, as whole pixels (truncated).
    LabelControl& SetPointSize(int points);
    // A sunken edge around the label.
    LabelControl& SetSunkenEdge(bool sunken);
    // A thin line around the label.
    LabelControl& SetThinBorder(bool border);
    // Paints no background, so what lies behind the label shows through.
    LabelControl& SetNoBackground(bool transparent);
    // Flashes the text every 500 ms: on every other tick it takes the background's
    // colour (black without a background colour).
    LabelControl& BlinkText(bool blink);
    // Runs the flash timer with the background flash mode.
    LabelControl& BlinkBackground(bool blink);
    // Link mode: with link, a click opens the text, or emits Notify instead when
    // notifyParent; without link, the label takes no clicks.
    LabelControl& SetClickAction(bool link, bool notifyParent);
    // Shows the pointing-hand cursor over the label.
    LabelControl& UseHandCursor();
    // Draws the text a second time in the emboss colour, one pixel down and right, or
    // up and left.
    LabelControl& SetEmbossedText(bool embossed, bool downRight);
    // Text turned counter-clockwise by the angle about the label's centre, when rotate.
    LabelControl& SetTextAngle(int degrees, bool rotate);
    // The colour of the embossed text's second pass.
    LabelControl& SetEmbossColor(const QColor& color);

signals:
    // A click on a label in notify mode: the label clicked and kLabelClickedCode.
    void Notify(QLabel* label, unsigned code);

protected:
    // Paints, clicks and palette changes of the label taken over.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The flash timer's tick.
    void timerEvent(QTimerEvent* event) override;

private:
    void Paint();
    void PaintFrame(QPainter& painter) const;
    void PaintBackground(QPainter& painter, const QRect& client) const;
    int TextFormat(const QString& text) const;
    // At most 1999 characters of the label's text.
    QString LimitedText() const;
    void OnClick();
    void OnPaletteChange();
    void StartFlashing(int mode);
    void RemakeFont();
    void ApplyFrame();
    void Redraw();

    QPointer<QLabel> label_;
    QColor textColor_;
    QColor highlightColor_{255, 255, 255};
    QBrush faceBrush_;
    QBrush backgroundBrush_;
    QFont logFont_;
    // The font's escapement and orientation, in tenths of a degree.
    int escapement_ = 0;
    std::optional<QFont> font_;
    bool flashOn_ = false;
    // The flash timer (500 ms) while it runs.
    QBasicTimer flashTimer_;
    bool transparent_ = false;
    bool text3D_ = false;
    bool notifyParent_ = false;
    bool rotated_ = false;
    bool paintEnabled_ = true;
    // 0 none, 1 text, 2 background.
    int flashMode_ = 0;
    std::optional<QCursor> linkCursor_;
    bool text3DDownRight_ = false;
    bool gradient_ = false;
    QColor gradientColor_{0, 0, 0};
    QColor backgroundColor_{0, 0, 0};
    // The frame around the label.
    bool sunkenEdge_ = false;
    bool thinBorder_ = false;
};

}  // namespace pixtora
