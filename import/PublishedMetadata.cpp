/*
 * Strips a picture's own metadata before it is encoded, then writes the camera's make, model and
 * date items from the source photo into the encoded bytes. RemoveMetadata works on the Magick
 * picture and keeps only its colour profile and its jpeg: properties. WithCameraItems works on the
 * finished bytes. It copies those kCameraItems entries the photo has through exiv2, and only for
 * JPEG, PNG and TIFF.
 */
#include "import/PublishedMetadata.h"

#include <Magick++.h>
#include <exiv2/exiv2.hpp>

#include <array>
#include <string_view>
#include <vector>

#include "import/Photo.h"

namespace pixtora {
namespace {

// An exiv2 key needs both the tag and its directory, so each wanted tag carries the directory it
// is written under.
struct CameraItem {
    std::uint32_t tag;
    // exiv2's name of the directory the item belongs in.
    const char* directory;
};

// Only these tags reach the published image; any other EXIF item of the photo is left out.
constexpr std::array<CameraItem, 11> kCameraItems{{
    {kTagMake, "Image"},
    {kTagModel, "Image"},
    {0x0132, "Image"},  // DateTime
    {kTagDateTimeOriginal, "Photo"},
    {0x9004, "Photo"},  // DateTimeDigitized
    {0x9010, "Photo"},  // OffsetTime
    {0x9011, "Photo"},  // OffsetTimeOriginal
    {0x9012, "Photo"},  // OffsetTimeDigitized
    {0x9290, "Photo"},  // SubSecTime
    {0x9291, "Photo"},  // SubSecTimeOriginal
    {0x9292, "Photo"},  // SubSecTimeDigitized
}};

// A writer of metadata into the encoded image in memory; nothing for formats that
// carry no EXIF data.
Exiv2::Image::AutoPtr MetadataWriter(const std::string& encoded, const std::string& format) {
    // The writer works on the encoded bytes in memory. Passing false keeps exiv2 from creating a
    // blank image of that type, so it reads the bytes given.
    Exiv2::BasicIo::AutoPtr memory(
        new Exiv2::MemIo(reinterpret_cast<const Exiv2::byte*>(encoded.data()), static_cast<long>(encoded.size())));
    // The format names are compared exactly; any other, such as GIF, gets no writer and its bytes
    // stay as they are.
    if (format == "JPEG") return Exiv2::Image::AutoPtr(new Exiv2::JpegImage(memory, false));
    if (format == "PNG") return Exiv2::Image::AutoPtr(new Exiv2::PngImage(memory, false));
    if (format == "TIFF") return Exiv2::Image::AutoPtr(new Exiv2::TiffImage(memory, false));
    return Exiv2::Image::AutoPtr();
}

}  // namespace

void RemoveMetadata(Magick::Image& picture) {
    std::vector<std::string> profiles;
    MagickCore::ResetImageProfileIterator(picture.constImage());
    for (const char* name = MagickCore::GetNextImageProfile(picture.constImage()); name != nullptr;
         name = MagickCore::GetNextImageProfile(picture.constImage())) {
        // Names are collected during the walk and removed only after it, so the walk never runs
        // over a list it is changing. icc and icm, the colour profiles, stay.
        if (std::string_view(name) != "icc" && std::string_view(name) != "icm") profiles.emplace_back(name);
    }
    for (const std::string& name : profiles) picture.profile(name, Magick::Blob());

    std::vector<std::string> properties;
    MagickCore::ResetImagePropertyIterator(picture.constImage());
    for (const char* name = MagickCore::GetNextImageProperty(picture.constImage()); name != nullptr;
         name = MagickCore::GetNextImageProperty(picture.constImage())) {
        // The chroma sampling and colour space of a JPEG photo, which its main image keeps.
        if (!std::string_view(name).starts_with("jpeg:")) properties.emplace_back(name);
    }
    // Magick++ images share their pixels and properties by reference count; this makes the picture
    // its own before properties are deleted through its raw image, so other copies keep theirs.
    picture.modifyImage();
    for (const std::string& name : properties) MagickCore::DeleteImageProperty(picture.image(), name.c_str());
}

std::string WithCameraItems(const std::string& encoded, const std::string& format, const Photo& photo) {
    Exiv2::ExifData camera;
    for (const CameraItem& wanted : kCameraItems) {
        const std::optional<PropertyItem> item = photo.GetPropertyItem(wanted.tag);
        // An item of type 0 is skipped, since exiv2 has no value type to read it as.
        if (!item || item->type == 0) continue;
        Exiv2::Value::AutoPtr value = Exiv2::Value::create(static_cast<Exiv2::TypeId>(item->type));
        // PropertyItem holds numbers little-endian, so exiv2 is told to read them that way.
        value->read(item->value.data(), static_cast<long>(item->value.size()), Exiv2::littleEndian);
        camera.add(Exiv2::ExifKey(static_cast<std::uint16_t>(wanted.tag), wanted.directory), value.get());
    }
    // With no camera items the encoded bytes come back unchanged, as they do for a format without
    // a writer.
    if (camera.empty()) return encoded;
    Exiv2::Image::AutoPtr writer = MetadataWriter(encoded, format);
    if (writer.get() == nullptr) return encoded;

    // A TIFF's own directory describes its pixels; the camera's items join it.
    writer->readMetadata();
    Exiv2::ExifData& exif = writer->exifData();
    // Reading the existing metadata first keeps what the encoder wrote; assigning by key replaces
    // an item already there and adds the others.
    for (const Exiv2::Exifdatum& item : camera) exif[item.key()] = item.value();
    writer->writeMetadata();

    Exiv2::BasicIo& written = writer->io();
    written.seek(0, Exiv2::BasicIo::beg);
    // After writeMetadata the memory holds the rewritten image, read back whole from its start.
    const Exiv2::DataBuf bytes = written.read(static_cast<long>(written.size()));
    return std::string(reinterpret_cast<const char*>(bytes.pData_), static_cast<std::size_t>(bytes.size_));
}

}  // namespace pixtora
