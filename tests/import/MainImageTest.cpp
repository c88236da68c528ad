// SaveMainImageToFile: the photo read again, marked 96 pixels per inch, fitted into the
// box, sharpened, at the configured quality, in the format its name names; failures in
// one warning box each.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "tests/import/ImportFixture.h"
#include "tests/import/TestPhotos.h"

namespace pixtora {
namespace {

using ::testing::HasSubstr;
using testing::DetailedPhoto;
using testing::Encode;
using testing::GradientPhoto;
using testing::ReadFile;
using MainImageTest = testing::ImportTest;

// How much neighbouring pixels differ, on average: sharpening raises it.
double EdgeStrength(const Magick::Image& image) {
    double sum = 0;
    std::size_t count = 0;
    // Every third row is enough to sample; each sampled row adds columns - 1 differences of grey
    // shade, each between 0 and 1, so the result is a mean on that scale.
    for (std::size_t y = 0; y < image.rows(); y += 3) {
        for (std::size_t x = 1; x < image.columns(); ++x) {
            sum += std::abs(Magick::ColorGray(image.pixelColor(x, y)).shade() -
                            Magick::ColorGray(image.pixelColor(x - 1, y)).shade());
            ++count;
        }
    }
    return sum / static_cast<double>(count);
}

// The mean difference of two images of one size, in 8-bit levels.
double MeanDifference(const Magick::Image& a, const Magick::Image& b) {
    // The sum runs over every pixel of a and reads b at the same place, so b must have at least
    // a's size; the callers assert equal sizes first.
    double sum = 0;
    for (std::size_t y = 0; y < a.rows(); ++y) {
        for (std::size_t x = 0; x < a.columns(); ++x) {
            const Magick::ColorRGB p = a.pixelColor(x, y);
            const Magick::ColorRGB q = b.pixelColor(x, y);
            sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
        }
    }
    // The channels read as fractions of 1, so the mean per channel is scaled by 255: a difference
    // of 1/255 in one channel of every pixel gives a third of a level.
    return sum / static_cast<double>(a.rows() * a.columns() * 3) * 255;
}

// A photo's size, the box height handed to SaveMainImageToFile, and the size the written image
// must have.
struct FitCase {
    std::size_t width;
    std::size_t height;
    std::int32_t boxHeight;
    std::size_t writtenWidth;
    std::size_t writtenHeight;
};

TEST_F(MainImageTest, FitsThePhotoIntoTheBoxAt96PixelsPerInch) {
    // The box is 500 wide in every case. For 2048 x 1536 into a height of 375, both ratios give
    // 0.244, so 500 x 375; 300 x 200 into 333 takes the smaller ratio 1.665, so 499.5 x 333, which
    // rounds to 500 x 333.
    const FitCase cases[] = {
        {2048, 1536, 375, 500, 375},
        // The box's height was truncated, so the square comes out a pixel narrower.
        {608, 608, 499, 499, 499},
        // A photo narrower than the box is enlarged.
        {300, 200, 333, 500, 333},
        // What ImageMagick gives for the whole photo, although a reduced decoding of
        // it (501 x 375) would fit the box 500 pixels wide.
        {4001, 3000, 374, 499, 374},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // Each case overwrites the same source and main image, so every check reads only what this
        // case wrote.
        const std::string source = WritePhoto("photo.jpg", Encode(GradientPhoto(c.width, c.height), "JPEG"));
        importer.SaveMainImageToFile(source, InDatabase("main.jpg"), c.boxHeight);
        Magick::Image main(InDatabase("main.jpg"));
        EXPECT_EQ(main.magick(), "JPEG");
        EXPECT_EQ(main.columns(), c.writtenWidth);
        EXPECT_EQ(main.rows(), c.writtenHeight);
        EXPECT_EQ(main.resolutionUnits(), Magick::PixelsPerInchResolution);
        EXPECT_DOUBLE_EQ(main.density().width(), 96);
        EXPECT_DOUBLE_EQ(main.density().height(), 96);
    }
    // Not one of the fits may raise a warning box.
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(MainImageTest, WritesTheConfiguredQuality) {
    const std::string source = WritePhoto("photo.jpg", Encode(DetailedPhoto(800, 600), "JPEG"));
    // Two qualities, so that a fixed default cannot pass; the quality read back is what
    // ImageMagick estimates from the written JPEG.
    for (const std::int32_t quality : {40, 85}) {
        SCOPED_TRACE(quality);
        settings.DefaultCompressionQuality = quality;
        importer.SaveMainImageToFile(source, InDatabase("main.jpg"), 375);
        EXPECT_EQ(Magick::Image(InDatabase("main.jpg")).quality(), static_cast<std::size_t>(quality));
    }
}

TEST_F(MainImageTest, SharpensOnlyWithASigmaAboveZero) {
    const std::string source = WritePhoto("photo.jpg", Encode(DetailedPhoto(1000, 750), "JPEG"));
    // Returns the written bytes, so that outputs can be compared byte for byte.
    const auto mainWithSigma = [&](double sigma) {
        settings.SharpenSigma = sigma;
        importer.SaveMainImageToFile(source, InDatabase("main.jpg"), 375);
        return ReadFile(InDatabase("main.jpg"));
    };
    const std::string unsharpened = mainWithSigma(0);
    // A negative sigma and a NaN must give exactly the bytes of sigma 0, that is, no sharpening.
    EXPECT_EQ(mainWithSigma(-1), unsharpened);
    EXPECT_EQ(mainWithSigma(std::numeric_limits<double>::quiet_NaN()), unsharpened);
    const std::string sharpened = mainWithSigma(0.6);
    EXPECT_NE(sharpened, unsharpened);
    const double before = EdgeStrength(Magick::Image(Magick::Blob(unsharpened.data(), unsharpened.size())));
    const double after = EdgeStrength(Magick::Image(Magick::Blob(sharpened.data(), sharpened.size())));
    // Sharpening must raise the mean neighbour difference by more than a tenth.
    EXPECT_GT(after, before * 1.1);
}

TEST_F(MainImageTest, KeepsAGifAGif) {
    const std::string source = WritePhoto("photo.gif", Encode(GradientPhoto(400, 300), "GIF"));
    importer.SaveMainImageToFile(source, InDatabase("main.gif"), 375);
    // Every GIF starts with these four bytes, whatever its version.
    EXPECT_EQ(ReadFile(InDatabase("main.gif")).substr(0, 4), "GIF8");
    Magick::Image main(InDatabase("main.gif"));
    EXPECT_EQ(main.columns(), 500u);
    EXPECT_EQ(main.rows(), 375u);
}

TEST_F(MainImageTest, ReducedDecodingLooksLikeTheWholePhotoScaled) {
    Magick::Image photo = DetailedPhoto(3000, 2000);
    // Blurring leaves little detail finer than a pixel of the 500-wide result, which is where the
    // two ways of reducing would differ most.
    photo.blur(0, 1.5);
    const std::string source = WritePhoto("photo.jpg", Encode(photo, "JPEG", 90));
    // Neither sharpening nor a low quality hides or adds differences.
    settings.SharpenSigma = 0;
    settings.DefaultCompressionQuality = 100;
    importer.SaveMainImageToFile(source, InDatabase("main.jpg"), 333);

    Magick::Image reference(source);
    // scale keeps the aspect ratio: 3000 x 2000 into 500 x 333 gives 500 x 333.
    reference.scale(Magick::Geometry(500, 333));
    Magick::Image main(InDatabase("main.jpg"));
    ASSERT_EQ(main.columns(), reference.columns());
    ASSERT_EQ(main.rows(), reference.rows());
    // Less than one and a half of 255 levels on average over all three channels.
    EXPECT_LT(MeanDifference(main, reference), 1.5);
}

TEST_F(MainImageTest, RefusesASizeTheLibraryCannotMake) {
    const std::string source =
        WritePhoto("tall.png", Encode(Magick::Image(Magick::Geometry(1, 12000), Magick::Color("orange")), "PNG"));
    // With the height bound at the largest int32, the box allows a scale of 2147483647 / 12000,
    // about 178957, so the 1 x 12000 photo would become about 178957 x 2147483647 pixels.
    settings.ImageWidth = 200000;
    importer.SaveMainImageToFile(source, InDatabase("main.png"), std::numeric_limits<std::int32_t>::max());
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages().front().caption, "SaveMainImageToFile Exception");
    // The failure leaves no partial file behind.
    EXPECT_FALSE(std::filesystem::exists(InDatabase("main.png")));
}

TEST_F(MainImageTest, ShowsEachFailureInOneWarningAndWritesNothing) {
    const std::string text = WritePhoto("notes.jpg", "not a photo");
    const std::string jpeg = Encode(GradientPhoto(400, 300), "JPEG");
    const std::string truncated = WritePhoto("truncated.jpg", jpeg.substr(0, jpeg.size() / 2));
    const std::string good = WritePhoto("good.jpg", jpeg);
    // Nothing is ever written at this path.
    const std::string missing = dir.folder() + "photos/missing.jpg";
    const struct {
        const char* name;
        std::string source;
        std::string destination;
        std::string text;
    } cases[] = {
        {"not an image", text, InDatabase("main.jpg"), "Not a JPEG, GIF, PNG, BMP or TIFF image: " + text},
        {"missing source", missing, InDatabase("main.jpg"), "Unable to read the image file " + missing},
        {"missing folder", good, InDatabase("none/main.jpg"),
         "Unable to write the image file " + InDatabase("none/main.jpg")},
        // The library's own words.
        {"truncated", truncated, InDatabase("main.jpg"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before each case, so the count below covers only this case.
        boxes.clear();
        importer.SaveMainImageToFile(c.source, c.destination, 375);
        ASSERT_EQ(boxes.messages().size(), 1u);
        const Message box = boxes.messages().front();
        EXPECT_EQ(box.caption, "SaveMainImageToFile Exception");
        EXPECT_EQ(box.icon, MessageIcon::Warning);
        // An empty expected text marks a message that comes from the JPEG library, which is
        // matched by substring only.
        if (c.text.empty()) {
            EXPECT_THAT(box.text, HasSubstr("Premature end of JPEG file"));
        } else {
            EXPECT_EQ(box.text, c.text);
        }
        // No destination file exists after any failure, including a folder that is missing.
        EXPECT_FALSE(std::filesystem::exists(c.destination));
    }
}

}  // namespace
}  // namespace pixtora
