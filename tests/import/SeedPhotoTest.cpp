// The seed photos of the import's fuzzer (scripts/fuzz), small photos of every kind the
// import reads and those the fuzzer found worth keeping, each imported as the window
// imports it. In the sanitized builds the process that makes the images is sanitized
// too: a fault of memory there stops it, and the import then says so in its box.

#include <Magick++.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "tests/import/ImportFixture.h"

namespace pixtora {
namespace {

using SeedPhotoTest = testing::ImportTest;

struct Seed {
    const char* name;
    // The box it is refused with; nothing when it imports.
    std::optional<Message> (*refusal)(const std::string& path);
};

std::optional<Message> Imports(const std::string&) { return std::nullopt; }

std::optional<Message> Damaged(const std::string& path) { return testing::DamagedPhotoBox(path); }

// A grey progressive JPEG of 722 bytes declaring 11000 x 11000 pixels, its first scan
// repeated 40 times.
std::optional<Message> TooManyBlocks(const std::string& path) {
    return testing::TooLargePhotoBox(path, "11000 x 11000");
}

const Seed kSeeds[] = {
    // Orientation 6, camera items, a position and a comment.
    {"baseline.jpg", Imports},
    {"progressive.jpg", Imports},
    {"arithmetic.jpg", Imports},
    {"grey.jpg", Imports},
    // Four components with Adobe's colour transform.
    {"cmyk.jpg", Imports},
    {"repeated-scans.jpg", TooManyBlocks},
    // Camera items, a comment and XMP in text chunks.
    {"rgb.png", Imports},
    {"palette.png", Imports},
    {"grey16.png", Imports},
    {"interlaced.png", Imports},
    // Text chunks of raw profiles, which the image library's reader would parse.
    {"profile-text.png", Imports},
    // Found by the fuzzer: a text chunk of the wrong length, then a chunk declaring
    // 2.5 GB, which the library's reader took memory for and filled, for seconds.
    {"chunk-past-the-end.png", Damaged},
    // Two frames, a comment and a loop.
    {"animated.gif", Imports},
    {"transparent.gif", Imports},
    {"lzw.tif", Imports},
    {"rgb.bmp", Imports},
    {"palette.bmp", Imports},
};

TEST_F(SeedPhotoTest, EachSeedImportsOrIsRefusedAsItShould) {
    const std::filesystem::path seeds = PIXTORA_PHOTO_SEEDS;
    CTime date = ParseDateTime("2006-01-15 14:03:27");
    for (const Seed& seed : kSeeds) {
        SCOPED_TRACE(seed.name);
        boxes.clear();
        chooser.answer = date++;
        const std::string path = (seeds / seed.name).string();

        const std::optional<LogEntry> entry = importer.ImportImage(path, seed.name);

        const std::optional<Message> refusal = seed.refusal(path);
        if (refusal) {
            EXPECT_FALSE(entry);
            EXPECT_EQ(boxes.messages(), std::vector<Message>{*refusal});
            continue;
        }
        ASSERT_TRUE(entry);
        EXPECT_TRUE(boxes.messages().empty());
        EXPECT_EQ(Magick::Image(InDatabase(entry->imageName)).columns(), 500u);
        EXPECT_EQ(Magick::Image(InDatabase(entry->thumbName)).columns(), 140u);
    }
}

// A seed the fuzzer found and that was kept without a line above would never be imported.
TEST(SeedPhotos, EverySeedIsImportedByTheTest) {
    std::set<std::string> listed;
    for (const Seed& seed : kSeeds) listed.insert(seed.name);
    for (const auto& file : std::filesystem::directory_iterator(PIXTORA_PHOTO_SEEDS)) {
        EXPECT_TRUE(listed.contains(file.path().filename().string())) << file.path();
    }
}

}  // namespace
}  // namespace pixtora
