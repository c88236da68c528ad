/*
 * Tests BuildImageUploadList, which queues the images of log entries in renderer->uploads ahead of
 * a page already queued. LoadThree loads three entries newest first, with one thumbnail path
 * written with backslashes, and then queues index.html. The tests check that images come oldest
 * entry first and each thumbnail before its image, and that renderer->since leaves out entries
 * older than the mark.
 */
#include <gtest/gtest.h>

#include "tests/site/RendererFixture.h"

namespace pixtora::testing {
namespace {

class ImageUploadListTest : public RendererTest {
protected:
    void LoadThree() {
        const auto entry = [](const char* date, const char* image, const char* thumb) {
            TestEntry line;
            line.date = date;
            line.imageName = image;
            line.thumbName = thumb;
            return line;
        };
        LoadLog({entry("2006-03-03 10:00:00", "2006/03/03/c.jpg", "2006/03/03/ct.jpg"),
                 entry("2006-02-02 10:00:00", "2006/02/02/b.jpg", "2006/02/02/bt.jpg"),
                 entry("2006-01-01 10:00:00", "2006/01/01/a.jpg", "2006\\01\\01\\at.jpg")});
        // A page is queued before the list is built, so the tests can check that images go in
        // front of it and that it stays last.
        renderer->uploads.push_back(
            {"index.html", settings.OutputDirPath + "index.html", 1, 0, settings.OutputDirPath});
    }
    // Remote collects the remote paths in queue order.
    std::vector<std::string> Remote() const {
        std::vector<std::string> paths;
        for (const UploadItem& item : renderer->uploads) paths.push_back(item.remotePath);
        return paths;
    }
};

TEST_F(ImageUploadListTest, PutsTheOldestEntryFirstAndEachThumbnailBeforeItsImage) {
    LoadThree();
    renderer->BuildImageUploadList();
    EXPECT_EQ(Remote(), (std::vector<std::string>{"2006/01/01/at.jpg", "2006/01/01/a.jpg", "2006/02/02/bt.jpg",
                                                   "2006/02/02/b.jpg", "2006/03/03/ct.jpg", "2006/03/03/c.jpg",
                                                   "index.html"}));
    // The local path keeps the stored form; the remote path always uses "/".
    const UploadItem& thumb = renderer->uploads.front();
    // The local path joins DataBaseDirPath and the stored name unchanged, backslashes included.
    EXPECT_EQ(thumb.localPath, settings.DataBaseDirPath + "2006\\01\\01\\at.jpg");
    EXPECT_EQ(thumb.localFolder, settings.DataBaseDirPath);
    EXPECT_EQ(thumb.date, ParseDateTime("2006-01-01 10:00:00"));
    // Images are kept after upload, unlike rendered pages.
    EXPECT_EQ(thumb.deleteAfterUpload, 0);
    // Each image item carries its entry's time; the last image belongs to the newest entry.
    EXPECT_EQ(renderer->uploads[5].date, ParseDateTime("2006-03-03 10:00:00"));
}

TEST_F(ImageUploadListTest, QueuesTheEntriesFromTheMarkOn) {
    struct Case {
        const char* since;
        std::size_t images;
    } cases[] = {{"2006-02-02 10:00:00", 4}, {"2006-02-02 10:00:01", 2}, {"2006-03-04 00:00:00", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.since);
        LoadThree();
        renderer->since = ParseDateTime(c.since);
        renderer->BuildImageUploadList();
        // The count is the queued images plus the one page queued by LoadThree.
        EXPECT_EQ(renderer->uploads.size(), c.images + 1);
        EXPECT_EQ(renderer->uploads.back().remotePath, "index.html");
    }
}

}  // namespace
}  // namespace pixtora::testing
