#include "import/ExifItems.h"

#include <exiv2/exiv2.hpp>

#include <array>
#include <string_view>

namespace pixtora {
namespace {

// A reader of the file's metadata for the format its signature showed, so that no
// other parser of the library ever sees the file; nothing for other formats.
Exiv2::Image::AutoPtr MetadataReader(const std::string& path, const std::string& format) {
    Exiv2::BasicIo::AutoPtr file(new Exiv2::FileIo(path));
    if (format == "JPEG") return Exiv2::Image::AutoPtr(new Exiv2::JpegImage(file, false));
    if (format == "TIFF") return Exiv2::Image::AutoPtr(new Exiv2::TiffImage(file, false));
    if (format == "PNG") return Exiv2::Image::AutoPtr(new Exiv2::PngImage(file, false));
    return Exiv2::Image::AutoPtr();
}

// True for an item of a directory that describes the photo itself.
bool DescribesThePhoto(const Exiv2::Exifdatum& datum) {
    constexpr std::array<std::string_view, 4> kPhotoDirectories{"Image", "Photo", "GPSInfo", "Iop"};
    const std::string group = datum.groupName();
    for (std::string_view directory : kPhotoDirectories) {
        if (group == directory) return true;
    }
    return false;
}

}  // namespace

PropertyItemMap ReadExifItems(const std::string& path, const std::string& format) {
    PropertyItemMap items;
    try {
        Exiv2::Image::AutoPtr reader = MetadataReader(path, format);
        if (reader.get() == nullptr) return items;
        reader->readMetadata();
        for (const Exiv2::Exifdatum& datum : reader->exifData()) {
            if (!DescribesThePhoto(datum)) continue;
            PropertyItem item;
            item.id = datum.tag();
            // The library's own types beyond the EXIF standard's would not fit; they are no type the importer reads.
            const Exiv2::TypeId type = datum.typeId();
            item.type = type <= 0xFFFF ? static_cast<std::uint16_t>(type) : 0;
            item.value.resize(static_cast<std::size_t>(datum.size()));
            if (!item.value.empty()) datum.copy(item.value.data(), Exiv2::littleEndian);
            items.emplace(item.id, std::move(item));
        }
    } catch (const std::exception&) {
        // EXIF data that cannot be read counts as none.
        return {};
    }
    return items;
}

}  // namespace pixtora
