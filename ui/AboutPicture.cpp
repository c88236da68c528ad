#include "ui/AboutPicture.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace pixtora {
namespace {

constexpr int kPictureSize = 200;

// A day page of the log: a white sheet with a red heading band and ruled lines.
void DrawDayPage(QPainter& painter) {
    const QRectF page(18, 14, 164, 172);
    painter.setPen(QPen(QColor(90, 90, 90), 2));
    painter.setBrush(QColor(250, 248, 240));
    painter.drawRoundedRect(page, 6, 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(196, 48, 43));
    painter.drawRect(QRectF(page.left() + 1, page.top() + 1, page.width() - 2, 24));
    painter.setPen(QPen(QColor(180, 200, 225), 1));
    for (int y = 150; y < 180; y += 8) painter.drawLine(QPointF(32, y), QPointF(168, y));
}

// A photograph laid on the page: sky, sun and two hills in a white border, turned a
// little.
void DrawPhotograph(QPainter& painter) {
    painter.save();
    painter.translate(100, 92);
    painter.rotate(-6);
    const QRectF border(-66, -50, 132, 100);
    painter.setPen(QPen(QColor(70, 70, 70), 1.5));
    painter.setBrush(Qt::white);
    painter.drawRect(border);

    const QRectF scene = border.adjusted(7, 7, -7, -7);
    QLinearGradient sky(scene.topLeft(), scene.bottomLeft());
    sky.setColorAt(0, QColor(70, 140, 220));
    sky.setColorAt(1, QColor(190, 225, 250));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sky);
    painter.drawRect(scene);
    painter.setClipRect(scene);

    painter.setBrush(QColor(255, 205, 60));
    painter.drawEllipse(QPointF(scene.right() - 28, scene.top() + 22), 13, 13);

    QPainterPath farHill(QPointF(scene.left(), scene.bottom()));
    farHill.cubicTo(QPointF(-30, -20), QPointF(10, -10), QPointF(scene.right(), scene.bottom() - 30));
    farHill.lineTo(scene.bottomRight());
    painter.setBrush(QColor(70, 150, 80));
    painter.drawPath(farHill);
    QPainterPath nearHill(QPointF(scene.left(), scene.bottom() - 18));
    nearHill.cubicTo(QPointF(-10, 0), QPointF(30, 30), QPointF(scene.right(), scene.bottom() - 6));
    nearHill.lineTo(scene.bottomRight());
    nearHill.lineTo(scene.bottomLeft());
    painter.setBrush(QColor(40, 110, 55));
    painter.drawPath(nearHill);
    painter.restore();
}

// A red pin holding the photograph.
void DrawPin(QPainter& painter) {
    painter.setPen(QPen(QColor(120, 20, 20), 1));
    painter.setBrush(QColor(220, 50, 50));
    painter.drawEllipse(QPointF(100, 44), 6, 6);
}

}  // namespace

QPixmap AboutPicture(qreal devicePixelRatio) {
    const int side = qRound(kPictureSize * devicePixelRatio);
    QImage image(side, side, QImage::Format_RGB888);
    // The drawing is made in the picture's own 200 x 200 units, at the screen's density.
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(QColor(236, 233, 216));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawDayPage(painter);
    DrawPhotograph(painter);
    DrawPin(painter);
    painter.end();
    return QPixmap::fromImage(image);
}

}  // namespace pixtora
