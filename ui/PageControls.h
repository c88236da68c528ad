#pragma once

#include <QString>

class QBoxLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace pixtora {

// The controls the settings pages are made of, sized in dialog units of the page.

// A static text, shown exactly as given.
QLabel* MakeText(const QString& text, QWidget* parent);
// A one-line edit of the given width that takes the tab stop.
QLineEdit* MakeEdit(const char* name, int widthUnits, QWidget* parent);
// A group box with the title.
QGroupBox* MakeGroup(const char* name, const QString& title, QWidget* parent);

// A folder box and its "..." button: the read-only edit and the button, side by side.
struct FolderRow {
    QLineEdit* edit = nullptr;
    QPushButton* button = nullptr;
};
// Adds a folder row to the layout.
FolderRow AddFolderRow(QBoxLayout& layout, const char* editName, QWidget* parent);

}  // namespace pixtora
