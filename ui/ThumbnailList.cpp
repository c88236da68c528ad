#include "ui/ThumbnailList.h"

namespace pixtora {

ThumbnailList::ThumbnailList(QWidget* parent) : QListWidget(parent) {
    setViewMode(QListView::IconMode);
    // Only a free layout lets items stand where they are put.
    setMovement(QListView::Free);
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(true);
}

void ThumbnailList::SetItemPosition(int row, QPoint position) {
    setPositionForIndex(position, model()->index(row, 0));
}

}  // namespace pixtora
