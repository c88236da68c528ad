#pragma once

#include <QListWidget>
#include <QPoint>

namespace pixtora {

// The list of a day's entries: thumbnails with their labels, each at a position of the
// program's choosing, which the user cannot drag elsewhere.
class ThumbnailList : public QListWidget {
    Q_OBJECT

public:
    explicit ThumbnailList(QWidget* parent = nullptr);

    // Moves the item in row to position, in the list's content coordinates.
    void SetItemPosition(int row, QPoint position);
};

}  // namespace pixtora
