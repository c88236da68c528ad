/*
 * Turns a PhotoImages into a flat byte string and back, so it can be handed between two processes
 * on one machine. Numbers are written as 8-byte values in the machine's own byte order. Texts are
 * written as their length followed by their bytes. Fields follow a fixed order that
 * SerializePhotoImages and ParsePhotoImages must both keep. Reader walks the bytes front to back
 * and yields nothing on any shortfall, and the parse gives up at the first such gap.
 */
#include "import/PhotoImagesWire.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace pixtora {
namespace {

using Outcome = PhotoImages::Outcome;

// The number's bytes go out as they lie in memory, so both ends must share a byte order, as two
// processes on one machine do.
void PutNumber(std::string& bytes, std::uint64_t number) {
    bytes.append(reinterpret_cast<const char*>(&number), sizeof number);
}

// Length first, then the bytes: a 3-byte text takes 8 + 3 = 11 bytes.
void PutText(std::string& bytes, std::string_view text) {
    PutNumber(bytes, text.size());
    bytes.append(text);
}

// Takes numbers and texts from the front of the bytes, in the order they were put.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    std::optional<std::uint64_t> Number() {
        std::uint64_t number = 0;
        if (bytes_.size() < sizeof number) return std::nullopt;
        std::memcpy(&number, bytes_.data(), sizeof number);
        bytes_.remove_prefix(sizeof number);
        return number;
    }

    std::optional<std::string> Text() {
        const std::optional<std::uint64_t> size = Number();
        // A length beyond what is left fails before substr, so a damaged length never reads past
        // the end.
        if (!size || *size > bytes_.size()) return std::nullopt;
        std::string text(bytes_.substr(0, *size));
        bytes_.remove_prefix(*size);
        return text;
    }

    bool AtEnd() const { return bytes_.empty(); }

private:
    std::string_view bytes_;
};

}  // namespace

std::string SerializePhotoImages(const PhotoImages& images) {
    std::string bytes;
    // The order is outcome, detail, width, height, item count, then tag, type and value for each
    // item, then thumbnail and main image; ParsePhotoImages reads them in just this order.
    PutNumber(bytes, static_cast<std::uint64_t>(images.outcome));
    PutText(bytes, images.detail);
    PutNumber(bytes, images.width);
    PutNumber(bytes, images.height);
    PutNumber(bytes, images.cameraItems.size());
    for (const auto& [tag, item] : images.cameraItems) {
        PutNumber(bytes, tag);
        PutNumber(bytes, item.type);
        PutText(bytes, std::string_view(reinterpret_cast<const char*>(item.value.data()), item.value.size()));
    }
    PutText(bytes, images.thumbnail);
    PutText(bytes, images.mainImage);
    return bytes;
}

std::optional<PhotoImages> ParsePhotoImages(std::string_view bytes) {
    Reader reader(bytes);
    PhotoImages images;
    const std::optional<std::uint64_t> outcome = reader.Number();
    const std::optional<std::string> detail = reader.Text();
    const std::optional<std::uint64_t> width = reader.Number();
    const std::optional<std::uint64_t> height = reader.Number();
    const std::optional<std::uint64_t> itemCount = reader.Number();
    // The outcome must lie within the enum, up to Interrupted, its last member. Width and height
    // must fit in 32 bits.
    if (!outcome || *outcome > static_cast<std::uint64_t>(Outcome::Interrupted) || !detail || !width ||
        *width > UINT32_MAX || !height || *height > UINT32_MAX || !itemCount) {
        return std::nullopt;
    }
    images.outcome = static_cast<Outcome>(*outcome);
    images.detail = *detail;
    images.width = static_cast<std::uint32_t>(*width);
    images.height = static_cast<std::uint32_t>(*height);
    for (std::uint64_t i = 0; i < *itemCount; ++i) {
        const std::optional<std::uint64_t> tag = reader.Number();
        const std::optional<std::uint64_t> type = reader.Number();
        const std::optional<std::string> value = reader.Text();
        // A tag beyond 32 bits or a type beyond 16 bits fails the parse. The map's key is the tag
        // read here, and a repeated tag keeps its first item because emplace does not replace.
        if (!tag || *tag > UINT32_MAX || !type || *type > UINT16_MAX || !value) return std::nullopt;
        PropertyItem item{static_cast<std::uint32_t>(*tag), static_cast<std::uint16_t>(*type),
                          std::vector<std::uint8_t>(value->begin(), value->end())};
        images.cameraItems.emplace(item.id, std::move(item));
    }
    std::optional<std::string> thumbnail = reader.Text();
    std::optional<std::string> mainImage = reader.Text();
    // Bytes left over after the main image fail the whole parse, just as too few do.
    if (!thumbnail || !mainImage || !reader.AtEnd()) return std::nullopt;
    images.thumbnail = std::move(*thumbnail);
    images.mainImage = std::move(*mainImage);
    return images;
}

}  // namespace pixtora
