// ImportImage from photo file to stored entry: names, sizes, camera date and text, the
// two files in the day folder, and photos that cannot be read.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "tests/import/ImportFixture.h"
#include "tests/import/TestPhotos.h"
#include "tests/support/ScopedFileSizeLimit.h"

namespace pixtora {
namespace {

using testing::CameraItems;
using testing::DeclaringSize;
using testing::Encode;
using testing::ExifTestItem;
using testing::GradientPhoto;
using testing::PlainJpeg;
using testing::ReadFile;
using testing::WithExif;
using testing::WriteFile;
using ImportImageTest = testing::ImportTest;

void ExpectSameEntry(const LogEntry& a, const LogEntry& b) {
    EXPECT_EQ(a.caption, b.caption);
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.author, b.author);
    EXPECT_EQ(a.imageName, b.imageName);
    EXPECT_EQ(a.thumbName, b.thumbName);
    EXPECT_EQ(a.cameraMake, b.cameraMake);
    EXPECT_EQ(a.date, b.date);
    EXPECT_EQ(a.imageWidth, b.imageWidth);
    EXPECT_EQ(a.imageHeight, b.imageHeight);
    EXPECT_EQ(a.thumbWidth, b.thumbWidth);
    EXPECT_EQ(a.thumbHeight, b.thumbHeight);
}

TEST_F(ImportImageTest, MakesAnEntryWithItsTwoFilesInTheDayFolder) {
    const std::string path = WritePhoto(
        "My Photo, 1.JPG",
        WithExif(Encode(GradientPhoto(2048, 1536), "JPEG"), CameraItems("2006:01:15 14:03:27", "Canon", "EOS 5D")));
    chooser.answer = ParseDateTime("2006-01-15 14:03:27");

    const std::optional<LogEntry> entry = importer.ImportImage(path, "My Photo, 1.JPG");

    ASSERT_TRUE(entry);
    EXPECT_EQ(chooser.offered, std::vector<std::string>{"2006-01-15 14:03:27"});
    LogEntry expected;
    expected.imageName = "2006/01/15/140327_My_Photo__1.JPG";
    expected.thumbName = "2006/01/15/140327t_My_Photo__1.JPG";
    expected.cameraMake = "Canon EOS 5D";
    expected.date = chooser.answer;
    expected.imageWidth = 500;
    expected.imageHeight = 375;
    expected.thumbWidth = 140;
    expected.thumbHeight = 105;
    ExpectSameEntry(*entry, expected);

    LogEntry stored;
    ASSERT_EQ(database.GetEntry(chooser.answer, stored), 1);
    ExpectSameEntry(stored, expected);

    Magick::Image main(InDatabase(expected.imageName));
    EXPECT_EQ(main.columns(), 500u);
    EXPECT_EQ(main.rows(), 375u);
    Magick::Image thumbnail(InDatabase(expected.thumbName));
    EXPECT_EQ(thumbnail.magick(), "JPEG");
    EXPECT_EQ(thumbnail.columns(), 140u);
    EXPECT_EQ(thumbnail.rows(), 105u);
    EXPECT_TRUE(boxes.messages().empty());
}

struct ExifCase {
    const char* name;
    std::vector<ExifTestItem> items;
    // The date text the dialog is opened with: empty for none.
    std::string offered;
    std::string cameraMake;
};

TEST_F(ImportImageTest, TakesTheCameraDateAndTextFromAsciiExifItems) {
    const ExifCase cases[] = {
        {"camera items", CameraItems("2006:01:15 14:03:27", "Canon", "EOS 5D"), "2006-01-15 14:03:27",
         "Canon EOS 5D"},
        {"no EXIF", {}, "", " "},
        {"date of another type",
         {{"Exif.Photo.DateTimeOriginal", testing::kExifUndefined, "2006:01:15 14:03:27"},
          {"Exif.Image.Make", testing::kExifAscii, "Canon"}},
         "", "Canon "},
        {"all-zero date", CameraItems("0000:00:00 00:00:00", "Nikon", "D70"), "", "Nikon D70"},
        {"date after the year 3000", CameraItems("3001:01:01 00:00:00", "Nikon", "D70"), "", "Nikon D70"},
        {"model alone", {{"Exif.Image.Model", testing::kExifAscii, "EOS 5D"}}, "", " EOS 5D"},
        {"make in Windows-1252", {{"Exif.Image.Make", testing::kExifAscii, "K\xF6nig"}}, "", "K\xC3\xB6nig "},
    };
    const std::string jpeg = Encode(GradientPhoto(400, 300), "JPEG");
    chooser.answer = ParseDateTime("2007-03-04 05:06:07");
    for (const ExifCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WritePhoto("photo.jpg", c.items.empty() ? jpeg : WithExif(jpeg, c.items));
        const std::optional<LogEntry> entry = importer.ImportImage(path, "photo.jpg");
        ASSERT_TRUE(entry);
        EXPECT_EQ(chooser.offered.back(), c.offered);
        EXPECT_EQ(entry->cameraMake, c.cameraMake);
        EXPECT_EQ(entry->date, chooser.answer);
    }
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(ImportImageTest, GifPhotoGetsAJpegThumbnailAndAGifMainImage) {
    const std::string path = WritePhoto("Party.gif", Encode(GradientPhoto(400, 300), "GIF"));
    chooser.answer = ParseDateTime("2006-12-31 23:59:59");

    const std::optional<LogEntry> entry = importer.ImportImage(path, "Party.gif");

    ASSERT_TRUE(entry);
    EXPECT_EQ(chooser.offered, std::vector<std::string>{""});
    EXPECT_EQ(entry->thumbName, "2006/12/31/235959t_Party.gif");
    EXPECT_EQ(entry->imageName, "2006/12/31/235959_Party.gif");
    EXPECT_EQ(entry->cameraMake, " ");
    EXPECT_EQ(entry->imageHeight, 375);
    EXPECT_EQ(ReadFile(InDatabase(entry->thumbName)).substr(0, 3), "\xFF\xD8\xFF");
    EXPECT_EQ(ReadFile(InDatabase(entry->imageName)).substr(0, 4), "GIF8");
}

TEST_F(ImportImageTest, UnreadablePhotoStopsBeforeTheDialogAndLeavesNothing) {
    const std::string jpeg = Encode(GradientPhoto(400, 300), "JPEG");
    const std::string png = Encode(GradientPhoto(400, 300), "PNG");
    // A FIFO that nothing writes to would hold a reader that waits for it for good.
    const std::string fifo = dir.folder() + "photos/fifo.jpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string cases[] = {
        WritePhoto("notes.jpg", "These are notes, not a photo."),
        WritePhoto("cut.jpg", jpeg.substr(0, jpeg.size() / 2)),
        WritePhoto("cut.png", png.substr(0, png.size() * 2 / 3)),
        WritePhoto("empty.jpg", ""),
        dir.folder() + "photos/missing.jpg",
        fifo,
        dir.folder() + "photos",
    };
    chooser.answer = ParseDateTime("2006-01-15 14:03:27");
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        boxes.clear();
        EXPECT_FALSE(importer.ImportImage(path, std::filesystem::path(path).filename().string()));
        EXPECT_EQ(boxes.messages(), std::vector<Message>{testing::DamagedPhotoBox(path)});
    }
    EXPECT_TRUE(chooser.offered.empty());
    EXPECT_TRUE(std::filesystem::is_empty(settings.DataBaseDirPath));
    EXPECT_TRUE(database.document().selectNodes("log/entry").value().empty());
}

// The coefficients of a 24 megapixel camera photo take 72 MB (4:2:0) or 144 MB (4:4:4).
TEST_F(ImportImageTest, ProgressiveCameraPhotosImport) {
    using Scans = testing::JpegCoding::Scans;
    for (const bool subsampled : {true, false}) {
        SCOPED_TRACE(subsampled ? "4:2:0" : "4:4:4");
        chooser.answer = ParseDateTime(subsampled ? "2006-01-15 14:03:27" : "2006-01-16 14:03:27");
        const std::string path = WritePhoto("camera.jpg", PlainJpeg(6000, 4000, {subsampled, Scans::Progressive}));
        const std::optional<LogEntry> entry = importer.ImportImage(path, "camera.jpg");
        ASSERT_TRUE(entry);
        EXPECT_TRUE(boxes.messages().empty());
        EXPECT_EQ(Magick::Image(InDatabase(entry->imageName)).columns(), 500u);
        EXPECT_TRUE(std::filesystem::exists(InDatabase(entry->thumbName)));
    }
}

TEST_F(ImportImageTest, PhotoBeyondTheLibrarysLimitsIsRefusedAsTooLarge) {
    const std::string png = Encode(GradientPhoto(40, 30), "PNG");
    const std::string jpeg = Encode(GradientPhoto(40, 30), "JPEG");
    const std::string progressive = PlainJpeg(40, 30, {true, testing::JpegCoding::Scans::Progressive});
    const struct {
        const char* name;
        std::string bytes;
        // The size the box names: the photo upright.
        std::string size;
    } cases[] = {
        {"too wide", DeclaringSize(png, 16001, 30), "16001 x 30"},
        {"too high", DeclaringSize(png, 40, 16001), "40 x 16001"},
        {"too many pixels", DeclaringSize(png, 12000, 12000), "12000 x 12000"},
        // Even an eighth of it is beyond what the decoder may go through for one photo.
        {"jpeg of too many blocks", DeclaringSize(jpeg, 60000, 60000), "60000 x 60000"},
        {"gif", DeclaringSize(Encode(GradientPhoto(40, 30), "GIF"), 16001, 30), "16001 x 30"},
        {"bmp", DeclaringSize(Encode(GradientPhoto(40, 30), "BMP"), 30, 16001), "30 x 16001"},
        // Its coefficients, held whole as it is decoded scan by scan, would not fit the memory limit.
        {"stored on its side", DeclaringSize(WithExif(progressive, {{"Exif.Image.Orientation", testing::kExifShort, "6"}}),
                                             11000, 9000),
         "9000 x 11000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        const std::string path = WritePhoto("large.photo", c.bytes);
        EXPECT_FALSE(importer.ImportImage(path, "large.photo"));
        EXPECT_EQ(boxes.messages(), std::vector<Message>{testing::TooLargePhotoBox(path, c.size)});
    }
    EXPECT_TRUE(chooser.offered.empty());
    EXPECT_TRUE(std::filesystem::is_empty(settings.DataBaseDirPath));
}

TEST_F(ImportImageTest, RecordsTheSizeOfTheWholePhotoScaled) {
    chooser.answer = ParseDateTime("2006-01-15 14:03:27");
    const std::optional<LogEntry> entry =
        importer.ImportImage(WritePhoto("wide.jpg", Encode(GradientPhoto(4001, 3000), "JPEG")), "wide.jpg");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->imageHeight, 374);
    const Magick::Image main(InDatabase(entry->imageName));
    EXPECT_EQ(main.columns(), 499u);
    EXPECT_EQ(main.rows(), 374u);
}

// A sliver and a tall screenshot fit a main image 500 pixels wide only at heights
// beyond the image library's limits.
TEST_F(ImportImageTest, PhotoWhoseMainImageWouldBeTooLargeLeavesNothing) {
    const struct {
        const char* name;
        std::size_t width;
        std::size_t height;
        std::string mainSize;
    } cases[] = {
        {"sliver", 1, 3000, "500 x 1500000"},
        {"screenshot", 300, 12000, "500 x 20000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        const std::string path = WritePhoto(
            "tall.png", Encode(Magick::Image(Magick::Geometry(c.width, c.height), Magick::Color("orange")), "PNG"));
        EXPECT_FALSE(importer.ImportImage(path, "tall.png"));
        const Message tooLarge{"Unable to make the main image of the photo \"" + path + "\": at " + c.mainSize +
                                   " pixels it would be too large. No entry was added.",
                               "Insert Image", MessageIcon::Warning};
        EXPECT_EQ(boxes.messages(), std::vector<Message>{tooLarge});
    }
    EXPECT_TRUE(chooser.offered.empty());
    EXPECT_TRUE(std::filesystem::is_empty(settings.DataBaseDirPath));
    EXPECT_TRUE(database.document().selectNodes("log/entry").value().empty());
}

TEST_F(ImportImageTest, MainImageThatCannotBeWrittenLeavesNoThumbnailAndNoEntry) {
    chooser.answer = ParseDateTime("2006-01-15 14:03:27");
    // A folder where the main image is to go.
    std::filesystem::create_directories(InDatabase("2006/01/15/140327_photo.jpg"));

    EXPECT_FALSE(importer.ImportImage(WritePhoto("photo.jpg", Encode(GradientPhoto(400, 300), "JPEG")), "photo.jpg"));

    const Message unwritten{"Unable to write the image file " + InDatabase("2006/01/15/140327_photo.jpg"),
                            "SaveMainImageToFile Exception", MessageIcon::Warning};
    EXPECT_EQ(boxes.messages(), std::vector<Message>{unwritten});
    EXPECT_FALSE(std::filesystem::exists(InDatabase("2006/01/15/140327t_photo.jpg")));
    EXPECT_TRUE(database.document().selectNodes("log/entry").value().empty());
}

// A picture 3000 pixels wide and one high fits a main image 500 pixels wide at no height.
TEST_F(ImportImageTest, PhotoOfWhichNoImageCanBeMadeIsRefusedBeforeTheDateIsAsked) {
    const std::string path = WritePhoto("sliver.jpg", PlainJpeg(3000, 1));
    EXPECT_FALSE(importer.ImportImage(path, "sliver.jpg"));
    const Message noMainImage{"No image can be made to fit into 500x0 pixels", "SaveMainImageToFile Exception",
                              MessageIcon::Warning};
    EXPECT_EQ(boxes.messages(), std::vector<Message>{noMainImage});

    boxes.clear();
    settings.ThumbImageWidth = 0;
    const std::string photo = WritePhoto("photo.jpg", Encode(GradientPhoto(400, 300), "JPEG"));
    EXPECT_FALSE(importer.ImportImage(photo, "photo.jpg"));
    const Message noThumbnail{"Unable to make the thumbnail of the photo \"" + photo + "\". No entry was added.",
                              "Insert Image", MessageIcon::Warning};
    EXPECT_EQ(boxes.messages(), std::vector<Message>{noThumbnail});

    EXPECT_TRUE(chooser.offered.empty());
    EXPECT_TRUE(std::filesystem::is_empty(settings.DataBaseDirPath));
    EXPECT_TRUE(database.document().selectNodes("log/entry").value().empty());
}

TEST_F(ImportImageTest, ThumbnailThatCannotBeWrittenLeavesNoMainImageAndNoEntry) {
    chooser.answer = ParseDateTime("2006-01-15 14:03:27");
    // A folder where the thumbnail is to go.
    std::filesystem::create_directories(InDatabase("2006/01/15/140327t_photo.jpg"));
    WriteFile(InDatabase("2006/01/15/earlier.jpg"), "kept");

    EXPECT_FALSE(importer.ImportImage(WritePhoto("photo.jpg", Encode(GradientPhoto(400, 300), "JPEG")), "photo.jpg"));

    const Message unwritten{"Unable to write the image file " + InDatabase("2006/01/15/140327t_photo.jpg") +
                                ". No entry was added.",
                            "Insert Image", MessageIcon::Warning};
    EXPECT_EQ(boxes.messages(), std::vector<Message>{unwritten});
    EXPECT_FALSE(std::filesystem::exists(InDatabase("2006/01/15/140327_photo.jpg")));
    // The day's folder was there before the import: it stays, with what it held.
    EXPECT_EQ(ReadFile(InDatabase("2006/01/15/earlier.jpg")), "kept");
    EXPECT_TRUE(database.document().selectNodes("log/entry").value().empty());
}

// The disk is full: not even the main image can be written.
TEST_F(ImportImageTest, FailedImportRemovesTheFoldersItMade) {
    chooser.answer = ParseDateTime("2006-01-15 14:03:27");
    std::filesystem::create_directories(InDatabase("2006"));
    const std::string photo = WritePhoto("photo.jpg", Encode(GradientPhoto(400, 300), "JPEG"));
    {
        const testing::ScopedFileSizeLimit full(100);
        EXPECT_FALSE(importer.ImportImage(photo, "photo.jpg"));
    }
    const Message unwritten{"Unable to write the image file " + InDatabase("2006/01/15/140327_photo.jpg"),
                            "SaveMainImageToFile Exception", MessageIcon::Warning};
    EXPECT_EQ(boxes.messages(), std::vector<Message>{unwritten});
    EXPECT_TRUE(std::filesystem::is_directory(InDatabase("2006")));
    EXPECT_TRUE(std::filesystem::is_empty(InDatabase("2006")));
    EXPECT_TRUE(database.document().selectNodes("log/entry").value().empty());
}

// A burst: three photos whose camera dates share one second. The chooser takes the
// date offered each time.
TEST_F(ImportImageTest, BurstPhotosOfOneSecondAreAllKept) {
    const std::vector<std::string> colours{"red", "lime", "blue"};
    for (const std::string& colour : colours) {
        const std::string jpeg = Encode(Magick::Image(Magick::Geometry(400, 300), Magick::Color(colour)), "JPEG");
        ASSERT_TRUE(importer.ImportImage(
            WritePhoto("burst.jpg", WithExif(jpeg, CameraItems("2006:01:15 14:03:27", "Camera", colour))),
            "burst.jpg"));
    }

    EXPECT_EQ(chooser.offered,
              (std::vector<std::string>{"2006-01-15 14:03:27", "2006-01-15 14:03:28", "2006-01-15 14:03:29"}));
    EXPECT_EQ(chooser.takenCameraDates,
              (std::vector<std::string>{"", "2006-01-15 14:03:27", "2006-01-15 14:03:27"}));
    ASSERT_TRUE(chooser.isTaken);
    EXPECT_TRUE(chooser.isTaken(ParseDateTime("2006-01-15 14:03:29")));
    EXPECT_FALSE(chooser.isTaken(ParseDateTime("2006-01-15 14:03:30")));
    EXPECT_EQ(database.document().selectNodes("log/entry").value().size(), 3u);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        SCOPED_TRACE(colours[i]);
        const std::string second = "2006-01-15 14:03:2" + std::to_string(7 + i);
        LogEntry stored;
        ASSERT_EQ(database.GetEntry(second, stored), 1);
        EXPECT_EQ(stored.cameraMake, "Camera " + colours[i]);
        EXPECT_TRUE(std::filesystem::exists(InDatabase(stored.imageName)));
        const Magick::Color thumbnail = Magick::Image(InDatabase(stored.thumbName)).pixelColor(70, 52);
        EXPECT_EQ(Magick::ColorRGB(thumbnail).red() > 0.5, colours[i] == "red");
        EXPECT_EQ(Magick::ColorRGB(thumbnail).blue() > 0.5, colours[i] == "blue");
    }
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(ImportImageTest, ImportsIntoADayFolderThatExists) {
    std::filesystem::create_directories(InDatabase("2006/01/15"));
    WriteFile(InDatabase("2006/01/15/earlier.txt"), "kept");
    chooser.answer = ParseDateTime("2006-01-15 09:00:00");

    const std::optional<LogEntry> entry =
        importer.ImportImage(WritePhoto("photo.jpg", Encode(GradientPhoto(400, 300), "JPEG")), "photo.jpg");

    ASSERT_TRUE(entry);
    EXPECT_TRUE(std::filesystem::exists(InDatabase("2006/01/15/090000_photo.jpg")));
    EXPECT_TRUE(std::filesystem::exists(InDatabase("2006/01/15/090000t_photo.jpg")));
    EXPECT_EQ(ReadFile(InDatabase("2006/01/15/earlier.txt")), "kept");
}

TEST_F(ImportImageTest, CreatesEveryFolderLevelOfALocalPath) {
    const std::string root = dir.folder();
    const struct {
        std::string path;
        bool endsInFileName;
        std::vector<std::string> folders;
        std::string notAFolder;
    } cases[] = {
        {root + "a/b/c/", false, {"a", "a/b", "a/b/c"}, ""},
        {root + "d/e", false, {"d", "d/e"}, ""},
        {root + "f/g/photo.jpg", true, {"f", "f/g"}, "f/g/photo.jpg"},
        // Levels that exist already are passed over.
        {root + "a/b/c/h/", false, {"a/b/c/h"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_TRUE(importer.CreateLocalDirectories(c.path, c.endsInFileName));
        for (const std::string& folder : c.folders) {
            EXPECT_TRUE(std::filesystem::is_directory(root + folder)) << folder;
        }
        if (!c.notAFolder.empty()) {
            EXPECT_FALSE(std::filesystem::exists(root + c.notAFolder));
        }
    }
}

}  // namespace
}  // namespace pixtora
