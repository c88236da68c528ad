#include "tests/import/TestPhotos.h"

#include <exiv2/exiv2.hpp>
#include <zlib.h>

#include <algorithm>
#include <random>

namespace pixtora::testing {
namespace {

using MagickCore::Quantum;
constexpr double kQuantumRange = QuantumRange;

Quantum ToQuantum(double value8) { return static_cast<Quantum>(value8 / 255.0 * kQuantumRange + 0.5); }

const Exiv2::byte* Bytes(const std::string& text) { return reinterpret_cast<const Exiv2::byte*>(text.data()); }

}  // namespace

double GradientRed(double x, std::size_t width) { return x / static_cast<double>(width) * 255.0; }

double GradientGreen(double y, std::size_t height) { return y / static_cast<double>(height) * 255.0; }

Magick::Image GradientPhoto(std::size_t width, std::size_t height) {
    Magick::Image photo(Magick::Geometry(width, height), Magick::Color(0, 0, 0));
    photo.type(Magick::TrueColorType);
    Magick::Pixels view(photo);
    Magick::PixelPacket* pixels = view.get(0, 0, width, height);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            Magick::PixelPacket& pixel = pixels[y * width + x];
            pixel.red = ToQuantum(GradientRed(x + 0.5, width));
            pixel.green = ToQuantum(GradientGreen(y + 0.5, height));
            pixel.blue = ToQuantum(128);
        }
    }
    view.sync();
    return photo;
}

Magick::Image DetailedPhoto(std::size_t width, std::size_t height) {
    Magick::Image photo = GradientPhoto(width, height);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-60, 60);
    Magick::Pixels view(photo);
    Magick::PixelPacket* pixels = view.get(0, 0, width, height);
    for (std::size_t i = 0; i < width * height; ++i) {
        const double offset = noise(random) / 255.0 * kQuantumRange;
        for (Quantum* channel : {&pixels[i].red, &pixels[i].green, &pixels[i].blue}) {
            *channel = static_cast<Quantum>(std::clamp(*channel + offset, 0.0, kQuantumRange));
        }
    }
    view.sync();
    return photo;
}

Magick::Image QuarteredPhoto(std::size_t width, std::size_t height, const std::string& topLeft,
                             const std::string& topRight, const std::string& bottomLeft,
                             const std::string& bottomRight) {
    Magick::Image photo(Magick::Geometry(width, height), Magick::Color(topLeft));
    photo.type(Magick::TrueColorType);
    const std::size_t left = width / 2;
    const std::size_t top = height / 2;
    const auto fill = [&](const std::string& colour, std::size_t x, std::size_t y) {
        const Magick::Image quarter(Magick::Geometry(width - x, height - y), Magick::Color(colour));
        photo.composite(quarter, static_cast<ssize_t>(x), static_cast<ssize_t>(y), Magick::CopyCompositeOp);
    };
    fill(topRight, left, 0);
    fill(bottomLeft, 0, top);
    fill(bottomRight, left, top);
    return photo;
}

std::string Encode(Magick::Image photo, const std::string& format, std::size_t quality) {
    photo.quality(quality);
    Magick::Blob blob;
    photo.write(&blob, format);
    return std::string(static_cast<const char*>(blob.data()), blob.length());
}

std::string WithExif(const std::string& photo, const std::vector<ExifTestItem>& items) {
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(Bytes(photo), static_cast<long>(photo.size()));
    image->readMetadata();
    Exiv2::ExifData& exif = image->exifData();
    for (const ExifTestItem& item : items) {
        Exiv2::Value::AutoPtr value = Exiv2::Value::create(static_cast<Exiv2::TypeId>(item.type));
        if (item.type == Exiv2::undefined) {
            value->read(Bytes(item.value), static_cast<long>(item.value.size()), Exiv2::littleEndian);
        } else {
            value->read(item.value);
        }
        exif.add(Exiv2::ExifKey(item.key), value.get());
    }
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf written = io.read(static_cast<long>(io.size()));
    return std::string(reinterpret_cast<const char*>(written.pData_), static_cast<std::size_t>(written.size_));
}

std::string WithPngText(const std::string& png, const std::string& keyword, const std::string& text) {
    const std::string body = "tEXt" + keyword + '\0' + text;
    const auto bigEndian = [](std::uint32_t number) {
        return std::string{static_cast<char>(number >> 24), static_cast<char>(number >> 16),
                           static_cast<char>(number >> 8), static_cast<char>(number)};
    };
    const auto crc = static_cast<std::uint32_t>(::crc32(0, Bytes(body), static_cast<uInt>(body.size())));
    const std::size_t pictureData = png.find("IDAT") - 4;
    return png.substr(0, pictureData) + bigEndian(static_cast<std::uint32_t>(body.size() - 4)) + body +
           bigEndian(crc) + png.substr(pictureData);
}

std::vector<ExifTestItem> CameraItems(const std::string& dateTaken, const std::string& make,
                                      const std::string& model) {
    return {
        {"Exif.Photo.DateTimeOriginal", Exiv2::asciiString, dateTaken},
        {"Exif.Image.Make", Exiv2::asciiString, make},
        {"Exif.Image.Model", Exiv2::asciiString, model},
    };
}

std::map<std::string, std::string> ExifOf(const std::string& path) {
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path, false);
    image->readMetadata();
    std::map<std::string, std::string> items;
    for (const Exiv2::Exifdatum& datum : image->exifData()) items[datum.key()] = datum.toString();
    return items;
}

}  // namespace pixtora::testing
