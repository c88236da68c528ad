#include "import/DrawingBytes.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "import/JpegSegments.h"

namespace pixtora {
namespace {

std::uint32_t BigEndian32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

void PutBigEndian32(unsigned char* bytes, std::uint32_t number) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(number >> (24 - 8 * i));
}

bool KeepsJpegSegment(const JpegSegment& segment) {
    constexpr unsigned char kApp0 = 0xE0;
    constexpr unsigned char kApp2 = 0xE2;
    constexpr unsigned char kApp14 = 0xEE;
    constexpr unsigned char kComment = 0xFE;
    using namespace std::string_view_literals;
    if (segment.marker == kApp2) return segment.content.starts_with("ICC_PROFILE\0"sv);
    const bool application = segment.marker >= kApp0 && segment.marker <= 0xEF;
    if (application) return segment.marker == kApp0 || segment.marker == kApp14;
    return segment.marker != kComment;
}

std::size_t KeepJpegDrawing(unsigned char* bytes, std::size_t size) {
    // A segment's length field counts its content, whatever the marker: a DNL segment
    // of that length is passed over like the segment it replaces.
    constexpr unsigned char kNumberOfLines = 0xDC;
    std::size_t end = size;
    ForEachJpegSegment(std::string_view(reinterpret_cast<const char*>(bytes), size), [&](const JpegSegment& segment) {
        if (!KeepsJpegSegment(segment)) bytes[segment.start + 1] = kNumberOfLines;
        end = segment.start + segment.length + segment.followingLength;
        return true;
    });
    return end;
}

std::size_t KeepPngDrawing(unsigned char* bytes, std::size_t size) {
    constexpr std::size_t kSignature = 8;
    // Length, type, and the CRC after the data.
    constexpr std::size_t kChunkFrame = 12;
    static constexpr std::array<std::string_view, 9> kDrawing{"IHDR", "PLTE", "IDAT", "IEND", "tRNS",
                                                              "gAMA", "cHRM", "sRGB", "iCCP"};
    // Ancillary, private, of the reserved form and safe to copy: a chunk decoders skip.
    constexpr std::string_view kSkipped = "drOp";
    std::size_t offset = kSignature;
    while (offset + kChunkFrame <= size) {
        const std::uint64_t length = BigEndian32(bytes + offset);
        unsigned char* type = bytes + offset + 4;
        const std::string_view name(reinterpret_cast<const char*>(type), 4);
        // The decoder reads picture data as it comes, any other chunk whole: one that
        // runs past the end is cut off, since its length, up to 2 GiB, would have the
        // decoder take memory for data that is not there.
        if (length > size - offset - kChunkFrame) return name == "IDAT" ? size : offset;
        if (name == "IEND") return offset + kChunkFrame;
        if (std::find(kDrawing.begin(), kDrawing.end(), name) == kDrawing.end()) {
            std::copy(kSkipped.begin(), kSkipped.end(), type);
            const auto crc = ::crc32(0, type, static_cast<uInt>(4 + length));
            PutBigEndian32(type + 4 + length, static_cast<std::uint32_t>(crc));
        }
        offset += static_cast<std::size_t>(length) + kChunkFrame;
    }
    return size;
}

// The bytes of the colour table whose presence and size the flags of a GIF's screen or
// picture descriptor give.
std::size_t GifColourTableBytes(unsigned char flags) { return (flags & 0x80) != 0 ? 3u << ((flags & 7) + 1) : 0; }

// Where the data sub-blocks that start at offset end (after their empty block), or
// nothing when the bytes stop first.
std::optional<std::size_t> GifSubBlocksEnd(const unsigned char* bytes, std::size_t size, std::size_t offset) {
    while (offset < size) {
        const std::size_t count = bytes[offset];
        offset += 1 + count;
        if (count == 0) return offset;
    }
    return std::nullopt;
}

std::size_t KeepGifDrawing(unsigned char* bytes, std::size_t size) {
    // Signature and version (6), logical screen descriptor (7), global colour table.
    constexpr std::size_t kScreen = 13;
    constexpr unsigned char kExtension = 0x21;
    constexpr unsigned char kGraphicControl = 0xF9;
    // No kind of extension block: decoders pass over its sub-blocks.
    constexpr unsigned char kUnknown = 0x00;
    constexpr unsigned char kPicture = 0x2C;
    // Separator, position, size and flags of a picture.
    constexpr std::size_t kPictureDescriptor = 10;
    if (size < kScreen) return size;
    std::size_t offset = kScreen + GifColourTableBytes(bytes[10]);
    while (offset + 2 <= size && bytes[offset] == kExtension) {
        const std::optional<std::size_t> end = GifSubBlocksEnd(bytes, size, offset + 2);
        if (!end) return size;
        if (bytes[offset + 1] != kGraphicControl) bytes[offset + 1] = kUnknown;
        offset = *end;
    }
    if (offset + kPictureDescriptor < size && bytes[offset] == kPicture) {
        // The descriptor, the local colour table, the LZW code size and the data.
        const std::size_t data = offset + kPictureDescriptor + GifColourTableBytes(bytes[offset + 9]) + 1;
        if (const std::optional<std::size_t> end = GifSubBlocksEnd(bytes, size, data)) return *end;
    }
    return size;
}

}  // namespace

bool KeepsOnlyDrawing(const std::string& format) { return format == "JPEG" || format == "PNG" || format == "GIF"; }

std::size_t KeepOnlyDrawing(unsigned char* bytes, std::size_t size, const std::string& format) {
    if (format == "JPEG") return KeepJpegDrawing(bytes, size);
    if (format == "PNG") return KeepPngDrawing(bytes, size);
    if (format == "GIF") return KeepGifDrawing(bytes, size);
    return size;
}

}  // namespace pixtora
