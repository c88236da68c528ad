// The images of a photo made in a process of its own, within bounds of time and
// memory, and handed back whole.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>

#include "import/PhotoImagesApart.h"
#include "import/PhotoImagesWire.h"
#include "tests/import/TestPhotos.h"
#include "tests/support/TempDir.h"

namespace pixtora {
namespace {

using Outcome = PhotoImages::Outcome;
using testing::Encode;
using testing::GradientPhoto;

class PhotoImagesApartTest : public ::testing::Test {
protected:
    // Writes the bytes into the test's own folder and returns the full path.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = dir.folder() + name;
        testing::WriteFile(path, bytes);
        return path;
    }

    // True when no process this one started is left, running or ended unwaited for.
    static bool NoProcessLeft() { return ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD; }

    testing::TempDir dir;
    Settings settings;
};

TEST_F(PhotoImagesApartTest, HandsBackWhatTheProcessMade) {
    const std::string path = Write("photo.jpg", testing::WithExif(Encode(GradientPhoto(400, 300), "JPEG"),
                                                                  testing::CameraItems("2006:01:15 14:03:27", "Canon", "X")));

    const PhotoImages apart = MakePhotoImagesApart(path, "photo.jpg", settings);

    // The same photo made in this process, so that the bytes handed back across the process
    // boundary can be compared with bytes that never crossed it.
    const PhotoImages here = MakePhotoImages(path, "photo.jpg", settings);
    ASSERT_EQ(apart.outcome, Outcome::Made) << apart.detail;
    EXPECT_EQ(apart.width, 400u);
    EXPECT_EQ(apart.height, 300u);
    EXPECT_EQ(apart.mainImage, here.mainImage);
    EXPECT_EQ(apart.thumbnail, here.thumbnail);
    // Three items, as many as were put into the Exif.
    ASSERT_EQ(apart.cameraItems.size(), 3u);
    EXPECT_EQ(apart.cameraItems.at(kTagMake).value, here.cameraItems.at(kTagMake).value);
    // The process that made the images has been waited for, not left behind.
    EXPECT_TRUE(NoProcessLeft());
}

TEST_F(PhotoImagesApartTest, EndsAProcessThatRunsPastItsTime) {
    const std::string path = Write("photo.jpg", Encode(GradientPhoto(2048, 1536), "JPEG"));

    // One millisecond is far less than decoding 2048 x 1536 takes, while the second bound is left
    // large.
    const PhotoImages images = MakePhotoImagesApart(path, "photo.jpg", settings, {std::chrono::milliseconds(1), 1 << 30});

    EXPECT_EQ(images.outcome, Outcome::Interrupted);
    // The time bound is given in seconds: 1 ms reads as 0.001.
    EXPECT_EQ(images.detail, "the image library took more than 0.001 seconds over it");
    EXPECT_TRUE(images.mainImage.empty());
    EXPECT_TRUE(NoProcessLeft());
}

TEST_F(PhotoImagesApartTest, RefusesAPhotoWhosePixelsTheMemoryCannotHold) {
    // Builds that cannot bound a process's memory skip this test rather than fail it.
    if (!kBoundsMemoryOfPhotoImages) GTEST_SKIP() << "this build cannot bound the memory of a process";
    const std::string path =
        Write("photo.jpg", testing::PlainJpeg(6000, 4000, {true, testing::JpegCoding::Scans::Progressive}));

    // 20 << 20 is 20971520 bytes, fewer than the 24 million pixels of 6000 x 4000 even at one byte
    // each.
    const PhotoImages images = MakePhotoImagesApart(path, "photo.jpg", settings, {std::chrono::seconds(60), 20 << 20});

    EXPECT_EQ(images.outcome, Outcome::TooLarge) << images.detail;
    // The detail names the size the photo declares.
    EXPECT_EQ(images.detail, "6000 x 4000");
}

TEST(PhotoImagesWire, GivesBackWhatWasPutAndNothingOfBytesCutOrAddedTo) {
    PhotoImages images;
    images.outcome = Outcome::Made;
    images.detail = "detail";
    images.width = 4000;
    images.height = 3000;
    images.cameraItems.emplace(kTagMake, PropertyItem{kTagMake, kPropertyTypeAscii, {'C', 'a', 'n', 'o', 'n', 0}});
    // 13 bytes: the two JPEG start bytes, a space, nine letters and a final zero, so that binary
    // and zero bytes must survive the round trip.
    images.thumbnail = std::string("\xFF\xD8 thumbnail\0", 13);
    images.mainImage = "main image";
    const std::string bytes = SerializePhotoImages(images);

    const std::optional<PhotoImages> parsed = ParsePhotoImages(bytes);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->outcome, images.outcome);
    EXPECT_EQ(parsed->detail, images.detail);
    EXPECT_EQ(parsed->width, images.width);
    EXPECT_EQ(parsed->height, images.height);
    ASSERT_EQ(parsed->cameraItems.size(), 1u);
    EXPECT_EQ(parsed->cameraItems.at(kTagMake).type, kPropertyTypeAscii);
    EXPECT_EQ(parsed->cameraItems.at(kTagMake).value, images.cameraItems.at(kTagMake).value);
    EXPECT_EQ(parsed->thumbnail, images.thumbnail);
    EXPECT_EQ(parsed->mainImage, images.mainImage);

    // Every shorter prefix, including the empty string, must be refused.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_FALSE(ParsePhotoImages(bytes.substr(0, size))) << size;
    }
    // One extra byte after the end must be refused as well.
    EXPECT_FALSE(ParsePhotoImages(bytes + '\0'));
}

}  // namespace
}  // namespace pixtora
