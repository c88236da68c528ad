// The "Add Entry" chooser as it lists a folder of camera files.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QDir>
#include <QFileSystemModel>
#include <QListView>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "ui/EntryFileDialog.h"

namespace pixtora {
namespace {

using testing::TempDir;
using testing::WriteFile;

// The names the chooser lists in its folder under its current filter.
std::vector<std::string> Listed(EntryFileDialog& chooser) {
    auto* view = chooser.findChild<QListView*>("listView");
    auto* files = chooser.findChild<QFileSystemModel*>();
    if (view == nullptr || files == nullptr) return {"no file list"};
    // The folder is read on a thread of its own; the list is ready once it was loaded.
    if (!QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) > 0; })) return {};
    QTest::qWait(100);
    std::vector<std::string> names;
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row) {
        names.push_back(view->model()->index(row, 0, root).data().toString().toStdString());
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct FilterCase {
    const char* filter;
    std::vector<std::string> listed;
};

// Cameras name their files in capitals. The chooser must list them both with Qt's own
// matching and with matching that minds the case, as the GTK chooser that Qt uses on
// most Linux desktops does.
TEST(EntryFileDialogTest, ListsCameraFilesWhateverTheCaseOfTheirExtension) {
    TempDir folder;
    for (const char* name : {"IMG_0001.JPG", "IMG_0002.JPG", "b.jpg", "anim.gif", "SCAN.GIF", "notes.txt"}) {
        WriteFile(folder.path() / name, "x");
    }
    const FilterCase cases[] = {
        {"JPEG Images (*.jpg *.JPG)", {"IMG_0001.JPG", "IMG_0002.JPG", "b.jpg"}},
        {"GIF Images (*.gif *.GIF)", {"SCAN.GIF", "anim.gif"}},
    };
    for (const bool mindsCase : {false, true}) {
        SCOPED_TRACE(mindsCase ? "matching minds the case" : "Qt's own matching");
        EntryFileDialog chooser;
        EXPECT_EQ(chooser.nameFilters().join(" | ").toStdString(),
                  "JPEG Images (*.jpg *.JPG) | GIF Images (*.gif *.GIF)");
        if (mindsCase) chooser.setFilter(chooser.filter() | QDir::CaseSensitive);
        chooser.setDirectory(QString::fromStdString(folder.path().string()));
        chooser.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
        for (const FilterCase& c : cases) {
            SCOPED_TRACE(c.filter);
            chooser.selectNameFilter(c.filter);
            EXPECT_EQ(chooser.selectedNameFilter(), c.filter);
            EXPECT_EQ(Listed(chooser), c.listed);
        }
        chooser.reject();
    }
}

}  // namespace
}  // namespace pixtora
