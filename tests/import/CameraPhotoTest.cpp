// Photos as cameras and phones write them: turned by an orientation tag, with camera
// items in JPEG, TIFF and PNG files, with a position, or with bytes a decoder warns
// about but reads whole.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "tests/import/Exiftool.h"
#include "tests/import/ImportFixture.h"
#include "tests/import/TestPhotos.h"

namespace pixtora {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::CameraItems;
using testing::Encode;
using testing::EveryTag;
using testing::ExifOf;
using testing::GradientPhoto;
using testing::QuarteredPhoto;
using testing::ReadFile;
using testing::RunExiftool;
using testing::WithExif;
using CameraPhotoTest = testing::ImportTest;

// The colours of the upright picture's quarters.
constexpr const char* kTopLeft = "red";
constexpr const char* kTopRight = "lime";
constexpr const char* kBottomLeft = "blue";
constexpr const char* kBottomRight = "yellow";

struct OrientationCase {
    // The tag's value; 0 for a photo without the tag.
    int orientation;
    // What the stored picture shows in its quarters, as the EXIF standard describes
    // each value by where the stored first row and first column are seen.
    const char* topLeft;
    const char* topRight;
    const char* bottomLeft;
    const char* bottomRight;
    // Values 5 to 8 store the picture with its width and height exchanged.
    bool sidesExchanged;
};

const OrientationCase kOrientations[] = {
    {0, kTopLeft, kTopRight, kBottomLeft, kBottomRight, false},
    // First row at the top, first column at the left.
    {1, kTopLeft, kTopRight, kBottomLeft, kBottomRight, false},
    // Top, right: mirrored across.
    {2, kTopRight, kTopLeft, kBottomRight, kBottomLeft, false},
    // Bottom, right: upside down.
    {3, kBottomRight, kBottomLeft, kTopRight, kTopLeft, false},
    // Bottom, left: mirrored top to bottom.
    {4, kBottomLeft, kBottomRight, kTopLeft, kTopRight, false},
    // Left, top.
    {5, kTopLeft, kBottomLeft, kTopRight, kBottomRight, true},
    // Right, top: the phone's portrait shot, seen after turning 90 degrees clockwise.
    {6, kTopRight, kBottomRight, kTopLeft, kBottomLeft, true},
    // Right, bottom.
    {7, kBottomRight, kTopRight, kBottomLeft, kTopLeft, true},
    // Left, bottom.
    {8, kBottomLeft, kTopLeft, kBottomRight, kTopRight, true},
};

// The quarter colour nearest to a pixel's.
std::string NearestQuarterColour(const Magick::ColorRGB& pixel) {
    std::string nearest;
    double smallest = 4;
    for (const char* name : {kTopLeft, kTopRight, kBottomLeft, kBottomRight}) {
        const Magick::ColorRGB colour{Magick::Color(name)};
        const double distance = std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                                std::abs(pixel.blue() - colour.blue());
        if (distance < smallest) {
            smallest = distance;
            nearest = name;
        }
    }
    return nearest;
}

// The colours of the image's top left, top right, bottom left and bottom right
// corners, a tenth of each side inside.
std::vector<std::string> CornerColours(const std::string& path) {
    const Magick::Image image(path);
    const std::size_t left = image.columns() / 10;
    const std::size_t top = image.rows() / 10;
    const std::size_t right = image.columns() - 1 - left;
    const std::size_t bottom = image.rows() - 1 - top;
    return {NearestQuarterColour(image.pixelColor(left, top)), NearestQuarterColour(image.pixelColor(right, top)),
            NearestQuarterColour(image.pixelColor(left, bottom)),
            NearestQuarterColour(image.pixelColor(right, bottom))};
}

TEST_F(CameraPhotoTest, TurnsEveryOrientationUpright) {
    chooser.answer = ParseDateTime("2006-01-15 14:03:27");
    for (const OrientationCase& c : kOrientations) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation));
        // Upright, the picture is 300 x 400.
        const std::size_t width = c.sidesExchanged ? 400 : 300;
        const std::size_t height = c.sidesExchanged ? 300 : 400;
        std::string jpeg = Encode(QuarteredPhoto(width, height, c.topLeft, c.topRight, c.bottomLeft, c.bottomRight),
                                  "JPEG");
        if (c.orientation != 0) {
            jpeg = WithExif(jpeg, {{"Exif.Image.Orientation", testing::kExifShort, std::to_string(c.orientation)}});
        }

        const std::optional<LogEntry> entry = importer.ImportImage(WritePhoto("portrait.jpg", jpeg), "portrait.jpg");

        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->imageWidth, 500);
        EXPECT_EQ(entry->imageHeight, 666);
        const Magick::Image main(InDatabase(entry->imageName));
        EXPECT_EQ(main.columns(), 500u);
        EXPECT_EQ(main.rows(), 666u);
        const std::vector<std::string> upright{kTopLeft, kTopRight, kBottomLeft, kBottomRight};
        EXPECT_EQ(CornerColours(InDatabase(entry->imageName)), upright);
        EXPECT_EQ(CornerColours(InDatabase(entry->thumbName)), upright);
        // A viewer must not turn the upright main image again.
        const auto written = ExifOf(InDatabase(entry->imageName));
        const auto orientation = written.find("Exif.Image.Orientation");
        EXPECT_TRUE(orientation == written.end() || orientation->second == "1");
    }
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(CameraPhotoTest, ImportsPhotosThatDecodeWholeDespiteAWarning) {
    const std::string jpeg = Encode(GradientPhoto(400, 300), "JPEG");
    // A gamma of 0, which the decoder passes over.
    const std::string png = testing::WithPngChunk(Encode(GradientPhoto(400, 300), "PNG"), "gAMA", std::string(4, '\0'));
    const struct {
        const char* name;
        std::string bytes;
        std::string warning;
    } cases[] = {
        // Editors leave such padding before the end marker; every viewer shows the photo.
        {"stray.jpg", jpeg.substr(0, jpeg.size() - 2) + std::string(95, '\0') + "\xFF\xD9",
         "extraneous bytes before marker 0xd9"},
        {"gamma.png", png, "gamma value out of range"},
    };
    chooser.answer = ParseDateTime("2006-01-15 14:03:27");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        ::testing::internal::CaptureStderr();
        const std::optional<LogEntry> entry = importer.ImportImage(WritePhoto(c.name, c.bytes), c.name);
        const std::string logged = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(entry);
        EXPECT_TRUE(boxes.messages().empty());
        EXPECT_THAT(logged, HasSubstr(c.warning));
        EXPECT_EQ(Magick::Image(InDatabase(entry->imageName)).columns(), 500u);
        EXPECT_EQ(Magick::Image(InDatabase(entry->thumbName)).columns(), 140u);
    }
}

// Writes camera items, a position (in the EXIF and the XMP data) and, for a JPEG, the
// camera's small preview of the whole photo, with exiftool, as a phone would.
void WriteCameraTagsAndPosition(const std::string& path, const std::string& preview) {
    std::vector<std::string> arguments{"-q", "-overwrite_original", "-Make=Canon", "-Model=EOS 5D",
                                       "-DateTimeOriginal=2006:01:15 14:03:27", "-GPSLatitude=52.5",
                                       "-GPSLatitudeRef=N", "-GPSLongitude=13.4", "-GPSLongitudeRef=E",
                                       "-XMP-exif:GPSLatitude=52.5 N", "-XMP-exif:GPSLongitude=13.4 E"};
    if (!preview.empty()) arguments.push_back("-ThumbnailImage<=" + preview);
    arguments.push_back(path);
    RunExiftool(arguments);
}

TEST_F(CameraPhotoTest, MainImageKeepsTheCameraButNotThePosition) {
    const std::string preview = WritePhoto("preview.jpg", Encode(GradientPhoto(160, 120), "JPEG"));
    const struct {
        const char* name;
        const char* format;
        bool withPreview;
        // The name the photo is imported under, whose extension names the main image's format.
        const char* title;
    } cases[] = {
        {"phone.jpg", "JPEG", true, "phone.jpg"},
        {"scan.tif", "TIFF", false, "scan.tif"},
        {"screen.png", "PNG", false, "screen.png"},
        // The image library would write what it read of a JPEG's EXIF data as PNG text.
        {"phone.jpg", "JPEG", true, "phone.png"},
    };
    chooser.answer = ParseDateTime("2006-01-15 14:03:27");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string path = WritePhoto(c.name, Encode(GradientPhoto(400, 300), c.format));
        WriteCameraTagsAndPosition(path, c.withPreview ? preview : "");
        const std::string original = ReadFile(path);
        ASSERT_THAT(EveryTag(path), HasSubstr("GPSLatitude"));

        const std::optional<LogEntry> entry = importer.ImportImage(path, c.title);

        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->cameraMake, "Canon EOS 5D");
        const std::string main = EveryTag(InDatabase(entry->imageName));
        EXPECT_THAT(main, HasSubstr("Make: Canon"));
        EXPECT_THAT(main, HasSubstr("Model: EOS 5D"));
        EXPECT_THAT(main, HasSubstr("DateTimeOriginal: 2006:01:15 14:03:27"));
        EXPECT_THAT(main, Not(HasSubstr("GPS")));
        EXPECT_THAT(main, Not(HasSubstr("Thumbnail")));
        const std::string thumbnail = EveryTag(InDatabase(entry->thumbName));
        for (const char* group : {"[IFD0]", "[ExifIFD]", "[GPS]", "[XMP", "Make", "GPS"}) {
            EXPECT_THAT(thumbnail, Not(HasSubstr(group)));
        }
        EXPECT_EQ(ReadFile(path), original);
    }
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(CameraPhotoTest, ReadsTheCameraItemsOfTiffAndPngPhotos) {
    const std::string tiff =
        WritePhoto("scan.tif", WithExif(Encode(GradientPhoto(400, 300), "TIFF"),
                                        CameraItems("2006:01:15 14:03:27", "Canon", "EOS 5D")));
    // A PNG keeps its EXIF data in an eXIf chunk, as exiftool writes it.
    const std::string png = WritePhoto("screen.png", Encode(GradientPhoto(400, 300), "PNG"));
    RunExiftool({"-q", "-overwrite_original", "-Make=Canon", "-Model=EOS 5D", "-DateTimeOriginal=2006:01:15 14:03:27",
                 png});
    ASSERT_THAT(ReadFile(png), HasSubstr("eXIf"));
    chooser.answer = ParseDateTime("2007-03-04 05:06:07");
    for (const std::string& path : {tiff, png}) {
        SCOPED_TRACE(path);
        const std::optional<LogEntry> entry = importer.ImportImage(path, std::filesystem::path(path).filename());
        ASSERT_TRUE(entry);
        EXPECT_EQ(chooser.offered.back(), "2006-01-15 14:03:27");
        EXPECT_EQ(entry->cameraMake, "Canon EOS 5D");
    }
}

}  // namespace
}  // namespace pixtora
