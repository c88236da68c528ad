#include "ui/LogImage.h"

#include <QFile>
#include <QImageReader>
#include <cstdint>
#include <cstdio>

#include "platform/ReadableFile.h"

namespace pixtora {
namespace {

// The memory a decoded image may take, in megabytes: a picture of 64 megapixels at four
// bytes a pixel, far more than the main images the import makes at any usual width.
constexpr int kDecodedMegabytes = 256;
// The import writes its images as JPEG, which takes under three bytes a pixel even at
// quality 100 for random noise, the picture that compresses worst. A file of more than
// four bytes for each pixel its header declares, with room for headers and metadata
// besides, was not made by the import.
constexpr qint64 kMostBytesPerPixel = 4;
constexpr qint64 kHeaderBytes = 1 << 20;

// Bounds the memory of every image decoded in the process: Qt keeps one limit for all
// its readers. Set once, before the first log image is read.
void LimitDecodedImages() {
    static const bool limited = [] {
        QImageReader::setAllocationLimit(kDecodedMegabytes);
        return true;
    }();
    static_cast<void>(limited);
}

}  // namespace

QImage ReadLogImage(const std::string& databaseFolder, const std::string& name) {
    const ReadableFile file = ReadableFile::OpenBelow(databaseFolder, name);
    if (!file) return {};
    // Decoded from the very file that was opened and checked, piece by piece as the
    // decoder asks for it.
    QFile device;
    if (!device.open(::fileno(file.stream()), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return {};
    LimitDecodedImages();
    QImageReader reader(&device);
    const QSize declared = reader.size();
    if (declared.isEmpty()) return {};
    const qint64 mostBytes = qint64{declared.width()} * declared.height() * kMostBytesPerPixel + kHeaderBytes;
    if (file.size() > static_cast<std::uint64_t>(mostBytes)) return {};
    return reader.read();
}

}  // namespace pixtora
