// Photos as large as today's cameras and phones take them: JPEGs of a 100-megapixel
// camera and of a 200-megapixel phone, decoded at the eighth of their size that their
// images need, and a PNG of a hundred megapixels, decoded whole.

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/import/ImportFixture.h"
#include "tests/import/TestPhotos.h"
#include "tests/support/BuildSlowdown.h"

extern char** environ;

namespace pixtora {
namespace {

using testing::PlainJpeg;
using testing::PlainPng;
using testing::TempDir;
using testing::WriteFile;

// The photos, made once for the suite: each takes seconds to make.
class LargePhotoTest : public testing::ImportTest {
protected:
    static void SetUpTestSuite() {
        photos_ = std::make_unique<TempDir>();
        WriteFile(CameraJpeg(), PlainJpeg(11648, 8736));
        WriteFile(PhoneJpeg(), PlainJpeg(16320, 12240));
        WriteFile(HundredMegapixelPng(), PlainPng(10000, 10000));
    }
    static void TearDownTestSuite() { photos_.reset(); }

    // A JPEG the size of the largest camera photos (102 megapixels).
    static std::string CameraJpeg() { return photos_->folder() + "camera.jpg"; }
    // A baseline JPEG the size of a 200-megapixel phone camera's photos.
    static std::string PhoneJpeg() { return photos_->folder() + "phone.jpg"; }
    // A PNG of 100 megapixels, within the 128 the import takes.
    static std::string HundredMegapixelPng() { return photos_->folder() + "large.png"; }

    // Imports the photo dated dateText and checks that both images were written.
    void ExpectImported(const std::string& path, const std::string& dateText) {
        chooser.answer = ParseDateTime(dateText);
        const std::optional<LogEntry> entry = importer.ImportImage(path, std::filesystem::path(path).filename());
        ASSERT_TRUE(entry);
        EXPECT_TRUE(boxes.messages().empty());
        ASSERT_TRUE(std::filesystem::exists(InDatabase(entry->imageName)));
        ASSERT_TRUE(std::filesystem::exists(InDatabase(entry->thumbName)));
        EXPECT_EQ(Magick::Image(InDatabase(entry->imageName)).columns(), 500u);
        const Magick::Image thumbnail(InDatabase(entry->thumbName));
        EXPECT_EQ(thumbnail.columns(), 140u);
        EXPECT_EQ(thumbnail.rows(), 105u);
    }

private:
    static std::unique_ptr<TempDir> photos_;
};

std::unique_ptr<TempDir> LargePhotoTest::photos_;

// The seconds a command takes to run.
double SecondsToRun(const std::vector<std::string>& command) {
    std::vector<char*> arguments;
    for (const std::string& argument : command) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (::posix_spawn(&child, arguments[0], nullptr, nullptr, arguments.data(), environ) != 0) {
        ADD_FAILURE() << "cannot run " << command[0];
        return 0;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command[0];
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The import decodes the photo at an eighth of its size, as one convert command does
// that makes both images from one decoding at the scale a size hint chooses.
TEST_F(LargePhotoTest, PhoneCameraJpegImportsInAboutTheTimeConvertTakes) {
    const auto start = std::chrono::steady_clock::now();
    ExpectImported(PhoneJpeg(), "2024-05-01 12:00:00");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

    const double convert = SecondsToRun({"/usr/bin/convert", "-define", "jpeg:size=2040x1530", PhoneJpeg(), "(",
                                         "+clone", "-crop", "1530x1148+255+191", "+repage", "-resize", "140x105!",
                                         "-write", dir.folder() + "thumb.jpg", "+delete", ")", "-scale", "500x375",
                                         dir.folder() + "main.jpg"});
    // Both spend their time in the same reduced decoding; twice leaves room for a busy
    // machine, and the sanitized builds check every access of the import's own code.
    EXPECT_LT(took.count(), 2 * convert * testing::kBuildSlowdown + 0.5);
}

TEST_F(LargePhotoTest, HundredMegapixelCameraJpegImports) { ExpectImported(CameraJpeg(), "2024-05-03 12:00:00"); }

TEST_F(LargePhotoTest, HundredMegapixelPngImports) { ExpectImported(HundredMegapixelPng(), "2024-05-02 12:00:00"); }

}  // namespace
}  // namespace pixtora
