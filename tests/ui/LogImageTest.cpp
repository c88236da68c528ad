// The log's images as the window reads them: a received log may name any file as an
// image, and what no import could have made costs the window no more than a glance.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/ResidentMemory.h"
#include "tests/support/TempDir.h"
#include "ui/LogImage.h"

namespace pixtora::testing {
namespace {

constexpr std::int64_t kMiB = 1 << 20;
constexpr std::int64_t kGiB = 1 << 30;

// A 500 x 375 JPEG, as the import makes a main image.
QByteArray MainImage() {
    QImage image(500, 375, QImage::Format_RGB888);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// The JPEG with the size its frame header declares changed.
QByteArray Declaring(QByteArray jpeg, int width, int height) {
    const qsizetype frame = jpeg.indexOf("\xFF\xC0");
    jpeg[frame + 5] = static_cast<char>(height >> 8);
    jpeg[frame + 6] = static_cast<char>(height & 0xFF);
    jpeg[frame + 7] = static_cast<char>(width >> 8);
    jpeg[frame + 8] = static_cast<char>(width & 0xFF);
    return jpeg;
}

struct LogImageCase {
    const char* name;
    QByteArray bytes;
    // The size of the file, holes after the bytes included.
    std::int64_t size;
    // The size read; empty when the image is refused.
    QSize read;
};

class LogImageTest : public ::testing::Test {
protected:
    std::string folder() const { return dir.path().string() + "/"; }

    // Writes the file: the bytes, then a hole up to size, which takes no room on disk.
    void Write(const std::string& name, const QByteArray& bytes, std::int64_t size) {
        const std::filesystem::path path = dir.path() / name;
        std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
        std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
    }

    TempDir dir;
};

// Once, the whole file was read into memory: a 6 GiB file named as a thumbnail ended the
// program, a 512 MiB one took as much memory.
TEST_F(LogImageTest, ReadsWhatTheImportMakesAndRefusesFilesNoImportCouldHaveMadeWithinLittleMemory) {
    const QByteArray jpeg = MainImage();
    const LogImageCase cases[] = {
        {"a main image", jpeg, jpeg.size(), {500, 375}},
        {"a main image followed by a little", jpeg, jpeg.size() + 4096, {500, 375}},
        {"512 MiB of nothing", {}, 512 * kMiB, {}},
        {"6 GiB of nothing", {}, 6 * kGiB, {}},
        {"a main image followed by 6 GiB", jpeg, 6 * kGiB, {}},
        // Its pixels could be had only from far more bytes than the file holds, but they
        // would take 1 GB once decoded, more than any image the import makes.
        {"a header declaring 16,000 x 16,000 pixels", Declaring(jpeg, 16000, 16000), jpeg.size(), {}},
        {"a header declaring 65,535 x 65,535 pixels followed by 6 GiB", Declaring(jpeg, 65535, 65535), 6 * kGiB, {}},
    };
    for (const LogImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        Write("t.jpg", c.bytes, c.size);
        QImage image;
        const std::int64_t growth = PeakGrowthDuring([&] { image = ReadLogImage(folder(), "t.jpg"); });
        if (c.read.isEmpty()) {
            EXPECT_TRUE(image.isNull());
        } else {
            EXPECT_EQ(image.size(), c.read);
        }
        EXPECT_LT(growth, 100 * kMiB);
    }
}

}  // namespace
}  // namespace pixtora::testing
