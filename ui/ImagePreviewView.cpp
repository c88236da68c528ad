#include "ui/ImagePreviewView.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "ui/LogImage.h"

namespace pixtora {
namespace {

// The background: red 100, green 100, blue 110.
const QColor kBackground(100, 100, 110);

// The image's offset along one side of the pane: centred in a longer pane (an odd
// remainder puts the extra pixel before the image), at the start in a shorter one so
// that scrolling reaches every part of the image.
int Offset(int pane, int image) { return image <= pane ? (pane - image + 1) / 2 : 0; }

}  // namespace

ImagePreviewView::ImagePreviewView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    viewport()->setAutoFillBackground(false);
}

int ImagePreviewView::SetImage(const std::string& databaseFolder, const std::string& name) {
    previewImage_ = QImage();
    if (!name.empty()) {
        const QImage loaded = ReadLogImage(databaseFolder, name);
        if (!loaded.isNull()) previewImage_ = loaded.convertToFormat(QImage::Format_RGB888);
    }
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    UpdateScrollRanges();
    viewport()->update();
    return 1;
}

QPoint ImagePreviewView::ImagePosition() const {
    const QSize pane = PaneSize();
    return {Offset(pane.width(), previewImage_.width()), Offset(pane.height(), previewImage_.height())};
}

QSize ImagePreviewView::PaneSize() const {
    return (QSizeF(viewport()->size()) * viewport()->devicePixelRatioF()).toSize();
}

void ImagePreviewView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), kBackground);
    if (previewImage_.isNull()) return;
    // The image, told how many device pixels make a pixel here, is drawn one image pixel
    // to a device pixel, at a place counted in device pixels.
    const qreal ratio = viewport()->devicePixelRatioF();
    if (previewImage_.devicePixelRatio() != ratio) previewImage_.setDevicePixelRatio(ratio);
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.drawImage(QPointF(ImagePosition() - scroll) / ratio, previewImage_);
}

void ImagePreviewView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRanges();
}

void ImagePreviewView::UpdateScrollRanges() {
    const QSize pane = PaneSize();
    const QSize image = previewImage_.size();
    // A step of the arrows or the wheel moves by one pixel as the user sees it, whatever
    // the screen's scale.
    const int step = std::max(1, qRound(viewport()->devicePixelRatioF()));
    horizontalScrollBar()->setRange(0, std::max(0, image.width() - pane.width()));
    horizontalScrollBar()->setPageStep(pane.width());
    horizontalScrollBar()->setSingleStep(step);
    verticalScrollBar()->setRange(0, std::max(0, image.height() - pane.height()));
    verticalScrollBar()->setPageStep(pane.height());
    verticalScrollBar()->setSingleStep(step);
}

}  // namespace pixtora
