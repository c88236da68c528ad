#include "tests/import/TestPhotos.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>

namespace pixtora::testing {
namespace {

using MagickCore::Quantum;
constexpr double kQuantumRange = QuantumRange;

Quantum ToQuantum(double value8) { return static_cast<Quantum>(value8 / 255.0 * kQuantumRange + 0.5); }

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

std::string Encode(Magick::Image photo, const std::string& format, std::size_t quality) {
    photo.quality(quality);
    Magick::Blob blob;
    photo.write(&blob, format);
    return std::string(static_cast<const char*>(blob.data()), blob.length());
}

std::string WithExif(const std::string& jpeg, const std::vector<ExifTestItem>& items) {
    ExifData* data = exif_data_new();
    exif_data_set_byte_order(data, EXIF_BYTE_ORDER_INTEL);
    for (const ExifTestItem& item : items) {
        ExifEntry* entry = exif_entry_new();
        exif_content_add_entry(data->ifd[item.directory], entry);
        const bool ascii = item.format == EXIF_FORMAT_ASCII;
        entry->tag = item.tag;
        entry->format = item.format;
        entry->size = static_cast<unsigned int>(item.value.size() + (ascii ? 1 : 0));
        entry->components = entry->size;
        entry->data = static_cast<unsigned char*>(std::calloc(entry->size, 1));
        std::memcpy(entry->data, item.value.data(), item.value.size());
        exif_entry_unref(entry);
    }
    unsigned char* block = nullptr;
    unsigned int size = 0;
    exif_data_save_data(data, &block, &size);
    exif_data_unref(data);
    if (block == nullptr || size + 2 > 0xFFFF) throw std::runtime_error("cannot build the EXIF block");

    std::string segment = "\xFF\xE1";
    segment += static_cast<char>((size + 2) >> 8);
    segment += static_cast<char>((size + 2) & 0xFF);
    segment.append(reinterpret_cast<const char*>(block), size);
    std::free(block);
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

std::vector<ExifTestItem> CameraItems(const std::string& dateTaken, const std::string& make,
                                      const std::string& model) {
    return {
        {EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, EXIF_FORMAT_ASCII, dateTaken},
        {EXIF_IFD_0, EXIF_TAG_MAKE, EXIF_FORMAT_ASCII, make},
        {EXIF_IFD_0, EXIF_TAG_MODEL, EXIF_FORMAT_ASCII, model},
    };
}

}  // namespace pixtora::testing
