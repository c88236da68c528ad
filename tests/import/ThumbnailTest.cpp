// MakeThumbnail: the centred 4:3 part of the photo, scaled into the thumbnail and saved
// as JPEG, whatever the photo's format and the name's extension.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "import/ImageSizes.h"
#include "tests/import/ImportFixture.h"
#include "tests/import/TestPhotos.h"

namespace pixtora {
namespace {

using testing::Encode;
using testing::GradientGreen;
using testing::GradientPhoto;
using testing::GradientRed;
using testing::ReadFile;
using ThumbnailTest = testing::ImportTest;

// One photo to thumbnail: its width, height and the ImageMagick format it is encoded in.
struct ThumbnailCase {
    std::size_t width;
    std::size_t height;
    const char* format;
};

TEST_F(ThumbnailTest, DrawsTheCropIntoAJpegThumbnail) {
    const ThumbnailCase cases[] = {
        {2048, 1536, "JPEG"},
        {1536, 2048, "JPEG"},
        {1000, 1000, "JPEG"},
        {1001, 750, "JPEG"},
        // Smaller than the thumbnail's crop needs: the crop is enlarged.
        {120, 90, "JPEG"},
        {320, 240, "GIF"},
    };
    for (const ThumbnailCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " " + c.format);
        // A gradient photo lets the colour at any thumbnail pixel tell which point of the photo it
        // came from.
        const Photo photo(WritePhoto("photo", Encode(GradientPhoto(c.width, c.height), c.format)));
        ASSERT_TRUE(photo.IsReadable());
        // The name's extension does not choose the format.
        const std::string path = InDatabase("thumb.gif");
        // 105 is the thumbnail's height; with the 140 columns checked below, the thumbnail keeps a
        // 4:3 shape.
        importer.MakeThumbnail(photo, path, 105);

        // FF D8 FF opens every JPEG, so the file is JPEG despite its .gif name.
        EXPECT_EQ(ReadFile(path).substr(0, 3), "\xFF\xD8\xFF");
        Magick::Image thumbnail(path);
        ASSERT_EQ(thumbnail.columns(), 140u);
        ASSERT_EQ(thumbnail.rows(), 105u);
        // Each pixel shows the colour of the point of the crop it stands for; the
        // outermost pixels mix in what lies around the crop and are left out.
        const Rect crop = ThumbnailCropRectangle(static_cast<std::uint32_t>(c.width),
                                                 static_cast<std::uint32_t>(c.height));
        double worst = 0;
        // Every fifth pixel from 2 across and down is sampled; the two outer rows and columns on
        // each side are left out.
        for (std::size_t y = 2; y < 103; y += 5) {
            for (std::size_t x = 2; x < 138; x += 5) {
                const Magick::ColorRGB pixel = thumbnail.pixelColor(x, y);
                // Thumbnail column x stands for photo point crop.x + (x + 0.5) * crop.width / 140:
                // for a crop 1400 wide starting at 0, column 2 maps to 25.
                const double expectedRed = GradientRed(crop.x + (x + 0.5) * crop.width / 140.0, c.width);
                const double expectedGreen = GradientGreen(crop.y + (y + 0.5) * crop.height / 105.0, c.height);
                // pixelColor gives channels from 0 to 1, hence the factor 255 to compare with the
                // 8-bit gradient; worst keeps the largest error of either channel.
                worst = std::max({worst, std::abs(pixel.red() * 255 - expectedRed),
                                  std::abs(pixel.green() * 255 - expectedGreen)});
            }
        }
        // A GIF's 256 colours step the gradient.
        EXPECT_LT(worst, std::string(c.format) == "GIF" ? 12 : 5);
        // Removed so that the next case cannot pass on this case's file.
        std::filesystem::remove(path);
    }
}

TEST_F(ThumbnailTest, ThumbnailWithoutPixelsIsNotWritten) {
    const Photo photo(WritePhoto("photo.jpg", Encode(GradientPhoto(400, 300), "JPEG")));
    settings.ThumbImageWidth = 0;
    // With a width of 0 the thumbnail has no pixels, and it is expected to be skipped with no file
    // and no message box.
    importer.MakeThumbnail(photo, InDatabase("thumb.jpg"), ThumbnailHeight(settings.ThumbImageWidth));
    EXPECT_FALSE(std::filesystem::exists(InDatabase("thumb.jpg")));
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(ThumbnailTest, SliversGetAThumbnailOfTheirColour) {
    const struct {
        std::size_t width;
        std::size_t height;
    } cases[] = {{1, 1}, {1, 300}, {300, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // A solid orange photo one pixel wide or high; the whole thumbnail should take its colour,
        // checked at the centre (70, 52).
        const Photo photo(WritePhoto("sliver.png", Encode(Magick::Image(Magick::Geometry(c.width, c.height),
                                                                        Magick::Color("orange")),
                                                          "PNG")));
        importer.MakeThumbnail(photo, InDatabase("thumb.jpg"), 105);
        const Magick::ColorRGB centre = Magick::Image(InDatabase("thumb.jpg")).pixelColor(70, 52);
        // ImageMagick's orange is red 255, green 165, blue 0, about 1, 0.65 and 0 as fractions.
        EXPECT_NEAR(centre.red(), 1.0, 0.05);
        EXPECT_NEAR(centre.green(), 0.65, 0.05);
        EXPECT_NEAR(centre.blue(), 0.0, 0.05);
        std::filesystem::remove(InDatabase("thumb.jpg"));
    }
}

TEST_F(ThumbnailTest, PhotoThatCannotBeDrawnLeavesNoThumbnail) {
    const std::string jpeg = Encode(GradientPhoto(400, 300), "JPEG");
    // Its header is whole, its picture data is not.
    const Photo photo(WritePhoto("cut.jpg", jpeg.substr(0, jpeg.size() / 2)));
    // The truncated JPEG opens because its header is whole, but its pixels cannot be decoded;
    // nothing may be written and no box shown.
    importer.MakeThumbnail(photo, InDatabase("thumb.jpg"), 105);
    EXPECT_FALSE(std::filesystem::exists(InDatabase("thumb.jpg")));
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(ThumbnailTest, FindsEncodersByTheirExactMimeType) {
    EncoderClsid clsid;
    // A non-negative result means found and fills clsid; the match is case-sensitive, so
    // "image/JPEG" fails below.
    EXPECT_GE(importer.GetEncoderClsid("image/jpeg", clsid), 0);
    EXPECT_EQ(clsid.format, "JPEG");
    // A failed lookup is expected to leave the given clsid as it was, which the "unchanged" format
    // shows.
    EncoderClsid untouched{"unchanged"};
    EXPECT_EQ(importer.GetEncoderClsid("image/JPEG", untouched), -1);
    EXPECT_EQ(importer.GetEncoderClsid("image/x-unknown", untouched), -1);
    EXPECT_EQ(untouched.format, "unchanged");
}

}  // namespace
}  // namespace pixtora
