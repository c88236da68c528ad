/*
 * Builds the widgets of the settings pages, each made with the given parent so Qt's object tree
 * owns it. Widths are given in dialog units and converted through the parent, so they follow its
 * font. AddFolderRow puts a read-only edit and a narrow "..." button on one line added to the
 * caller's layout.
 */
#include "ui/PageControls.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/DialogUnits.h"

namespace pixtora {
namespace {

constexpr int kFolderEditWidth = 207;
constexpr int kBrowseButtonWidth = 20;

}  // namespace

QLabel* MakeText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Markup such as "<b>" in the text is shown literally.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLineEdit* MakeEdit(const char* name, int widthUnits, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // The parent is dereferenced, so it must not be null.
    edit->setMinimumWidth(HorizontalDialogUnits(*parent, widthUnits));
    return edit;
}

QGroupBox* MakeGroup(const char* name, const QString& title, QWidget* parent) {
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(name);
    return group;
}

FolderRow AddFolderRow(QBoxLayout& layout, const char* editName, QWidget* parent) {
    FolderRow row;
    row.edit = MakeEdit(editName, kFolderEditWidth, parent);
    // Read-only, so the folder changes only through the button.
    row.edit->setReadOnly(true);
    row.button = new QPushButton("...", parent);
    // Every row's button has this same name; callers tell them apart by the returned struct.
    row.button->setObjectName("browseButton");
    row.button->setFixedWidth(HorizontalDialogUnits(*parent, kBrowseButtonWidth));
    auto* line = new QHBoxLayout;
    // The edit takes the spare width; the button keeps its fixed width.
    line->addWidget(row.edit, 1);
    line->addWidget(row.button);
    layout.addLayout(line);
    return row;
}

}  // namespace pixtora
