#include "import/ExifItems.h"

#include <libexif/exif-data.h>
#include <libexif/exif-loader.h>

#include <array>
#include <memory>

namespace pixtora {
namespace {

struct LoaderRelease {
    void operator()(ExifLoader* loader) const { exif_loader_unref(loader); }
};
struct DataRelease {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};

void CollectEntry(ExifEntry* entry, void* items) {
    PropertyItem item;
    item.id = entry->tag;
    item.type = static_cast<std::uint16_t>(entry->format);
    if (entry->data != nullptr) item.value.assign(entry->data, entry->data + entry->size);
    static_cast<PropertyItemMap*>(items)->emplace(item.id, std::move(item));
}

}  // namespace

PropertyItemMap ReadExifItems(std::FILE* file) {
    PropertyItemMap items;
    std::unique_ptr<ExifLoader, LoaderRelease> loader(exif_loader_new());
    if (!loader) return items;
    // The loader takes the file piece by piece and says when it has the EXIF block,
    // which stands before the picture's data.
    std::array<unsigned char, 16384> chunk{};
    std::rewind(file);
    while (true) {
        const std::size_t read = std::fread(chunk.data(), 1, chunk.size(), file);
        if (read == 0 || exif_loader_write(loader.get(), chunk.data(), static_cast<unsigned int>(read)) == 0) break;
    }
    const unsigned char* block = nullptr;
    unsigned int blockSize = 0;
    exif_loader_get_buf(loader.get(), &block, &blockSize);
    if (block == nullptr || blockSize == 0) return items;

    std::unique_ptr<ExifData, DataRelease> data(exif_data_new());
    if (!data) return items;
    // Following the EXIF standard to the letter would add the items it calls mandatory (a date of
    // now among them) and convert items of an unexpected type: the photo's own items
    // are wanted, as they are.
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(data.get(), block, blockSize);

    constexpr std::array<ExifIfd, 4> kMainImageDirectories{EXIF_IFD_0, EXIF_IFD_EXIF, EXIF_IFD_GPS,
                                                           EXIF_IFD_INTEROPERABILITY};
    for (ExifIfd directory : kMainImageDirectories) {
        exif_content_foreach_entry(data->ifd[directory], CollectEntry, &items);
    }
    return items;
}

}  // namespace pixtora
