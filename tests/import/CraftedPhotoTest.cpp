// Photos made to harm whoever opens them, as anyone can send them: headers that declare
// pictures far larger than their data, scans repeated thousands of times, text chunks
// that the image library's PNG reader cannot take. Each is refused quickly and in little
// memory, or imported, and never costs the program.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "tests/import/ImportFixture.h"
#include "tests/import/PeakMemory.h"
#include "tests/import/TestPhotos.h"
#include "tests/support/BuildSlowdown.h"

namespace pixtora {
namespace {

using testing::DeclaringSize;
using testing::Encode;
using testing::GradientPhoto;
using testing::PlainJpeg;
using Scans = testing::JpegCoding::Scans;

class CraftedPhotoTest : public testing::ImportTest {
protected:
    // Imports the photo, which must be refused with the box expected, within a second
    // and with less than 100 MB more memory, before anything is asked or written.
    void ExpectRefusedQuicklyInLittleMemory(const std::string& path, const Message& expected) {
        boxes.clear();
        const std::int64_t growth = testing::PeakMemoryGrowth([&] { importer.ImportImage(path, "crafted.jpg"); });
        const auto start = std::chrono::steady_clock::now();
        const std::optional<LogEntry> entry = importer.ImportImage(path, "crafted.jpg");
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

        EXPECT_FALSE(entry);
        EXPECT_EQ(boxes.messages(), std::vector<Message>{expected});
        EXPECT_LT(took.count(), 1.0 * testing::kBuildSlowdown);
        EXPECT_LT(growth, 100'000'000);
        EXPECT_TRUE(chooser.offered.empty());
        EXPECT_TRUE(std::filesystem::is_empty(settings.DataBaseDirPath));
    }
};

// A few kilobytes whose header declares 50000 x 50000 pixels: a decoder that believed
// it would allocate gigabytes for its coefficients and work for minutes.
TEST_F(CraftedPhotoTest, PhotoBombIsRefusedFromItsHeader) {
    Magick::Image small = GradientPhoto(160, 120);
    small.interlaceType(Magick::PlaneInterlace);
    const std::string path = WritePhoto("bomb.jpg", DeclaringSize(Encode(small, "JPEG"), 50000, 50000));
    ExpectRefusedQuicklyInLittleMemory(path, testing::TooLargePhotoBox(path, "50000 x 50000"));
}

// A few hundred bytes whose header declares 11000 x 11000 pixels, within the limits of
// width, height and area. Decoded scan by scan, such a picture makes libjpeg hold the
// coefficients of every block at once, whatever the output scale: hundreds of megabytes,
// worked through in every scan although the data ran out long before.
TEST_F(CraftedPhotoTest, PhotoDecodedScanByScanBeyondTheMemoryLimitIsRefused) {
    const struct {
        const char* name;
        testing::JpegCoding coding;
    } cases[] = {
        {"progressive 4:2:0", {true, Scans::Progressive, false}},
        {"progressive 4:4:4", {false, Scans::Progressive, false}},
        {"progressive with arithmetic coding", {true, Scans::Progressive, true}},
        {"one scan per component", {true, Scans::OnePerComponent, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WritePhoto("bomb.jpg", DeclaringSize(PlainJpeg(16, 16, c.coding), 11000, 11000));
        ExpectRefusedQuicklyInLittleMemory(path, testing::TooLargePhotoBox(path, "11000 x 11000"));
    }
}

// Grey progressive pictures whose coefficients fit the memory limit, with one scan
// repeated: each scan goes over every block of the declared picture again, for seconds
// of work although the file holds only a few kilobytes.
TEST_F(CraftedPhotoTest, ProgressiveJpegWithRepeatedScansIsRefused) {
    const struct {
        const char* name;
        std::uint32_t side;
        std::size_t repeated;
        // More scans than the library's reader takes from any file mark it as damaged;
        // fewer, over so many blocks, as too large.
        bool damaged;
    } cases[] = {
        {"200 scans of 11000 x 11000", 11000, 200, false},
        {"6006 scans of 8000 x 8000", 8000, 6000, true},
    };
    const std::string grey = PlainJpeg(16, 16, {false, Scans::Progressive, false, true});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path =
            WritePhoto("scans.jpg", DeclaringSize(testing::WithRepeatedScan(grey, c.repeated), c.side, c.side));
        const std::string size = std::to_string(c.side) + " x " + std::to_string(c.side);
        ExpectRefusedQuicklyInLittleMemory(path, c.damaged ? testing::DamagedPhotoBox(path)
                                                           : testing::TooLargePhotoBox(path, size));
    }
}

// The image library's PNG reader reads a profile out of a text chunk named "Raw profile
// type ..." and crashes on one that holds no profile; a compressed one of a megabyte
// takes it minutes and gigabytes first. The picture is all the import needs of a PNG.
TEST_F(CraftedPhotoTest, PngWithATextChunkTheLibraryCannotTakeImports) {
    const std::string png = Encode(GradientPhoto(16, 16), "PNG");
    const std::string keyword = "Raw profile type exif";
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"tEXt", testing::WithPngText(png, keyword, std::string(50'000, '0'))},
        {"tEXt of a megabyte", testing::WithPngText(png, keyword, std::string(1 << 20, '0'))},
        {"zTXt", testing::WithPngCompressedText(png, keyword, std::string(50'000, '0'))},
        {"zTXt of a megabyte", testing::WithPngCompressedText(png, keyword, std::string(1 << 20, '0'))},
    };
    CTime date = ParseDateTime("2006-01-15 14:03:27");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        chooser.answer = date++;
        const auto start = std::chrono::steady_clock::now();
        const std::optional<LogEntry> entry = importer.ImportImage(WritePhoto("text.png", c.bytes), "text.png");
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

        ASSERT_TRUE(entry);
        EXPECT_TRUE(boxes.messages().empty());
        EXPECT_EQ(Magick::Image(InDatabase(entry->imageName)).columns(), 500u);
        EXPECT_EQ(Magick::Image(InDatabase(entry->thumbName)).columns(), 140u);
        EXPECT_LT(took.count(), 1.0 * testing::kBuildSlowdown);
    }
}

}  // namespace
}  // namespace pixtora
