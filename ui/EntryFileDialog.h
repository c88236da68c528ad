#pragma once

#include <QFileDialog>
#include <string>

namespace pixtora {

// The file chooser "Add Entry" in which the user picks the photo of a new entry: JPEG
// images (*.jpg) or GIF images (*.gif), in either case, one existing file.
class EntryFileDialog : public QFileDialog {
    Q_OBJECT

public:
    // The chooser, owned by parent (the active window) when given.
    explicit EntryFileDialog(QWidget* parent = nullptr);

    // The chosen file's full path, after the dialog was accepted.
    std::string path() const;
    // The chosen file's name without its folder.
    std::string fileTitle() const;
};

}  // namespace pixtora
