#include "ui/EntryFileDialog.h"

#include <QFile>
#include <QFileInfo>

namespace pixtora {

EntryFileDialog::EntryFileDialog(QWidget* parent) : QFileDialog(parent, "Add Entry") {
    setObjectName("entryFileDialog");
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    // Both cases, since cameras name their files in capitals and the platform's own
    // chooser may match names minding the case.
    setNameFilters({"JPEG Images (*.jpg *.JPG)", "GIF Images (*.gif *.GIF)"});
}

std::string EntryFileDialog::path() const {
    const QStringList chosen = selectedFiles();
    return chosen.isEmpty() ? std::string() : QFile::encodeName(chosen.front()).toStdString();
}

std::string EntryFileDialog::fileTitle() const {
    const QStringList chosen = selectedFiles();
    return chosen.isEmpty() ? std::string() : QFile::encodeName(QFileInfo(chosen.front()).fileName()).toStdString();
}

}  // namespace pixtora
