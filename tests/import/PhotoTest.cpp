// The image service: opening photos of every kind, their EXIF items, their decoding
// at a reduced scale, and the encoders.

#include <gtest/gtest.h>

#include <string>

#include "import/ExifText.h"
#include "import/ImageEncoders.h"
#include "import/Photo.h"
#include "tests/import/TestPhotos.h"
#include "tests/support/TempDir.h"

namespace pixtora {
namespace {

constexpr std::uint32_t kTagDateTimeDigitized = 0x9004;
constexpr std::uint32_t kTagArtist = 0x013B;
constexpr std::uint32_t kTagDateTime = 0x0132;

using testing::CameraItems;
using testing::Encode;
using testing::GradientPhoto;
using testing::TempDir;
using testing::WithExif;
using testing::WriteFile;

class PhotoTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = dir.folder() + name;
        WriteFile(path, bytes);
        return path;
    }

    TempDir dir;
};

struct OpenCase {
    const char* name;
    std::string bytes;
    // Its header can be read.
    bool readable;
    // Its picture can be decoded whole.
    bool decodes;
    std::uint32_t width;
    std::uint32_t height;
};

TEST_F(PhotoTest, OpensImagesAndRefusesEverythingElse) {
    const std::string jpeg = Encode(GradientPhoto(320, 240), "JPEG");
    const std::string png = Encode(GradientPhoto(30, 20), "PNG");
    const OpenCase cases[] = {
        {"jpeg", jpeg, true, true, 320, 240},
        {"gif", Encode(GradientPhoto(64, 48), "GIF"), true, true, 64, 48},
        {"png", png, true, true, 30, 20},
        {"tiff", Encode(GradientPhoto(40, 30), "TIFF"), true, true, 40, 30},
        {"truncated jpeg", jpeg.substr(0, jpeg.size() / 2), true, false, 320, 240},
        {"truncated png", png.substr(0, png.size() * 2 / 3), true, false, 30, 20},
        {"empty file", "", false, false, 0, 0},
        {"text", "These are not the pixels you are looking for.\n", false, false, 0, 0},
        // A drawing script the image library would run if it were left to guess.
        {"script", "push graphic-context\nviewbox 0 0 10 10\nimage over 0,0 0,0 'ephemeral:x'\n", false, false, 0, 0},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Photo photo(Write("photo", c.bytes));
        EXPECT_EQ(photo.IsReadable(), c.readable);
        EXPECT_EQ(photo.GetWidth(), c.width);
        EXPECT_EQ(photo.GetHeight(), c.height);
        EXPECT_EQ(photo.PixelsAtScale(1) != nullptr, c.decodes);
    }
    const Photo missing(dir.folder() + "missing.jpg");
    EXPECT_FALSE(missing.IsReadable());
    EXPECT_EQ(missing.GetWidth(), 0u);
}

TEST_F(PhotoTest, GivesTheExifItemsAsStored) {
    std::vector<testing::ExifTestItem> items = CameraItems("2006:01:15 14:03:27", "Canon", "EOS 5D");
    items.push_back({"Exif.Photo.DateTimeDigitized", testing::kExifUndefined, "2007:01:01 00:00:00"});
    // The thumbnail's own directory describes the thumbnail, not the photo.
    items.push_back({"Exif.Thumbnail.Artist", testing::kExifAscii, "thumbnail artist"});
    const Photo photo(Write("exif.jpg", WithExif(Encode(GradientPhoto(64, 48), "JPEG"), items)));
    ASSERT_TRUE(photo.IsReadable());

    const std::optional<PropertyItem> date = photo.GetPropertyItem(kTagDateTimeOriginal);
    ASSERT_TRUE(date);
    EXPECT_EQ(date->id, kTagDateTimeOriginal);
    EXPECT_EQ(date->type, kPropertyTypeAscii);
    EXPECT_EQ(std::string(date->value.begin(), date->value.end()), std::string("2006:01:15 14:03:27\0", 20));
    EXPECT_EQ(AsciiItemText(*photo.GetPropertyItem(kTagMake)), "Canon");
    EXPECT_EQ(AsciiItemText(*photo.GetPropertyItem(kTagModel)), "EOS 5D");
    // An item of another type keeps it; nothing is corrected or added.
    EXPECT_EQ(photo.GetPropertyItem(kTagDateTimeDigitized)->type, testing::kExifUndefined);
    EXPECT_FALSE(photo.GetPropertyItem(kTagArtist));
    EXPECT_FALSE(photo.GetPropertyItem(kTagDateTime));

    const Photo plain(Write("plain.jpg", Encode(GradientPhoto(64, 48), "JPEG")));
    EXPECT_FALSE(plain.GetPropertyItem(kTagDateTimeOriginal));
    EXPECT_FALSE(plain.GetPropertyItem(kTagMake));
}

TEST(AsciiItemText, TakesTheTextUpToItsNulAsUtf8) {
    struct TextCase {
        const char* name;
        std::uint16_t type;
        std::string value;
        std::optional<std::string> text;
    };
    const TextCase cases[] = {
        {"terminated", 2, std::string("Canon\0", 6), "Canon"},
        {"padded after the NUL", 2, std::string("Nikon\0\0junk", 11), "Nikon"},
        {"without NUL", 2, "Pentax", "Pentax"},
        {"UTF-8 stays", 2, "K\xC3\xB6nig", "K\xC3\xB6nig"},
        {"Windows-1252 becomes UTF-8", 2, "K\xF6nig \x80", "K\xC3\xB6nig \xE2\x82\xAC"},
        // The log's XML file could not be read back with these in it.
        {"control characters", 2, "Cam\x01" "era\x1B\tX\xEF\xBF\xBF", "Camera\tX"},
        {"empty", 2, "", ""},
        {"another type", 7, "Canon", std::nullopt},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PropertyItem item{kTagMake, c.type, std::vector<std::uint8_t>(c.value.begin(), c.value.end())};
        EXPECT_EQ(AsciiItemText(item), c.text);
    }
}

TEST_F(PhotoTest, DecodesNoMorePixelsThanADrawingNeeds) {
    const Photo photo(Write("big.jpg", Encode(GradientPhoto(2048, 1536), "JPEG")));
    ASSERT_TRUE(photo.IsReadable());
    const struct {
        double scale;
        std::size_t width;
        std::size_t height;
    } cases[] = {
        {0.05, 256, 192},   // 1/8
        {0.2, 512, 384},    // 2/8
        {0.3, 768, 576},    // 3/8
        {1, 2048, 1536},    // whole
        {0.05, 2048, 1536}, // a larger decoding serves smaller drawings too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        const Magick::Image* pixels = photo.PixelsAtScale(c.scale);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(pixels->columns(), c.width);
        EXPECT_EQ(pixels->rows(), c.height);
    }
}

// Decoded scan by scan, a JPEG makes libjpeg hold 128 bytes for each block of each
// component, the blocks of a component rounded up to whole units of its sampling; the
// memory limit of 256 MiB holds 2,097,152 blocks. Only the header is read here.
TEST_F(PhotoTest, IsTooLargeWhenTheDecoderWouldHoldMoreThanTheMemoryLimit) {
    using testing::JpegCoding;
    using Scans = JpegCoding::Scans;
    const struct {
        const char* name;
        JpegCoding coding;
        std::uint32_t width;
        std::uint32_t height;
        bool tooLarge;
    } cases[] = {
        // 3 x 1024 x 682 blocks.
        {"4:4:4 progressive within", {false, Scans::Progressive}, 8192, 5456, false},
        // 3 x 1024 x 683 blocks: a row of blocks more.
        {"4:4:4 progressive beyond", {false, Scans::Progressive}, 8192, 5457, true},
        // 1024 x 1364 blocks of brightness and 512 x 682 of each colour.
        {"4:2:0 progressive within", {true, Scans::Progressive}, 8192, 10912, false},
        // 1024 x 1365 brightness blocks rounded up to 1024 x 1366, and 512 x 683 of each
        // colour: one block more than the limit holds, none without the rounding.
        {"4:2:0 progressive beyond by rounding", {true, Scans::Progressive}, 8192, 10913, true},
        {"one scan per component", {true, Scans::OnePerComponent}, 8192, 10913, true},
        {"arithmetic coding", {true, Scans::Progressive, true}, 8192, 10913, true},
        // Decoded a row of blocks at a time.
        {"baseline", {false, Scans::Interleaved}, 8192, 10913, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Photo photo(Write("photo.jpg", testing::DeclaringSize(testing::PlainJpeg(16, 16, c.coding), c.width,
                                                                    c.height)));
        EXPECT_TRUE(photo.IsReadable());
        EXPECT_EQ(photo.IsTooLarge(), c.tooLarge);
    }
}

TEST_F(PhotoTest, IsTheUprightPicture) {
    // Stored 400 x 300 and tagged to be turned 90 degrees clockwise.
    const Photo photo(Write("portrait.jpg", WithExif(Encode(GradientPhoto(400, 300), "JPEG"),
                                                     {{"Exif.Image.Orientation", testing::kExifShort, "6"}})));
    EXPECT_EQ(photo.GetWidth(), 300u);
    EXPECT_EQ(photo.GetHeight(), 400u);
    for (const double scale : {0.1, 1.0}) {
        SCOPED_TRACE(scale);
        const Magick::Image* pixels = photo.PixelsAtScale(scale);
        ASSERT_NE(pixels, nullptr);
        EXPECT_LT(pixels->columns(), pixels->rows());
        EXPECT_EQ(pixels->orientation(), Magick::TopLeftOrientation);
    }
}

TEST(ImageEncoders, ListJpegByItsMimeType) {
    const std::vector<ImageEncoderInfo> encoders = GetImageEncoders();
    const auto jpeg = std::find_if(encoders.begin(), encoders.end(),
                                   [](const ImageEncoderInfo& e) { return e.mimeType == "image/jpeg"; });
    ASSERT_NE(jpeg, encoders.end());
    EXPECT_EQ(jpeg->clsid.format, "JPEG");
}

}  // namespace
}  // namespace pixtora
