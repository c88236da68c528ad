#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>
#include <string>

namespace pixtora {

// The current entry's main image at its own size (one image pixel to a device pixel,
// whatever the screen's scale) on a dark blue-grey background: centred when it is
// smaller than the pane, scrollable when it is larger. Positions and scroll ranges are
// counted in device pixels.
class ImagePreviewView : public QAbstractScrollArea {
    Q_OBJECT

public:
    // An empty preview.
    explicit ImagePreviewView(QWidget* parent = nullptr);

    // Shows the log's image named below the database folder and scrolls back to its top
    // left corner; an empty name clears the pane, a file that cannot be read shows the
    // background alone. Returns 1.
    int SetImage(const std::string& databaseFolder, const std::string& name);

    // Where the image's top left corner lies in the scrolled content, in device
    // pixels, for the image shown now and the pane's size now.
    QPoint ImagePosition() const;

protected:
    // Paints the background and the image (RenderPreview).
    void paintEvent(QPaintEvent* event) override;
    // Keeps the scroll ranges in step with the pane's size.
    void resizeEvent(QResizeEvent* event) override;

private:
    // The pane's size in device pixels.
    QSize PaneSize() const;
    // Sets the scroll ranges from the image's size and the pane's size.
    void UpdateScrollRanges();

    // A 24-bit copy of the picture shown; null when none is shown.
    QImage previewImage_;
};

}  // namespace pixtora
