#include "import/JpegSegments.h"

namespace pixtora {
namespace {

constexpr unsigned char kStartOfImage = 0xD8;
constexpr unsigned char kEndOfImage = 0xD9;

unsigned char At(std::string_view bytes, std::size_t offset) { return static_cast<unsigned char>(bytes[offset]); }

// True for the markers that stand alone, without a length and content: the start and
// end of image, the restart markers and TEM.
bool StandsAlone(unsigned char marker) {
    return marker == kStartOfImage || marker == kEndOfImage || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01;
}

// Where the next marker starts at or after offset: the first 0xFF that is neither a
// stuffed byte in coded data (FF 00), nor a restart marker within it, nor a fill byte
// before another 0xFF; the end of the bytes when there is none.
std::size_t NextMarker(std::string_view bytes, std::size_t offset) {
    while (true) {
        offset = bytes.find('\xFF', offset);
        if (offset == std::string_view::npos || offset + 1 >= bytes.size()) return bytes.size();
        const unsigned char next = At(bytes, offset + 1);
        if (next == 0xFF) {
            ++offset;
        } else if (next == 0 || (next >= 0xD0 && next <= 0xD7)) {
            offset += 2;
        } else {
            return offset;
        }
    }
}

}  // namespace

void ForEachJpegSegment(std::string_view jpeg, const std::function<bool(const JpegSegment&)>& each) {
    std::size_t offset = 0;
    while (offset + 2 <= jpeg.size() && At(jpeg, offset) == 0xFF) {
        JpegSegment segment;
        segment.marker = At(jpeg, offset + 1);
        segment.start = offset;
        segment.length = 2;
        bool whole = true;
        if (!StandsAlone(segment.marker)) {
            const std::size_t declared =
                offset + 4 <= jpeg.size() ? At(jpeg, offset + 2) * 256u + At(jpeg, offset + 3) : 0;
            whole = declared >= 2 && offset + 2 + declared <= jpeg.size();
            segment.length = whole ? 2 + declared : jpeg.size() - offset;
            if (whole) segment.content = jpeg.substr(offset + 4, declared - 2);
        }
        const std::size_t end = offset + segment.length;
        const bool last = !whole || segment.marker == kEndOfImage;
        if (!last) segment.followingLength = NextMarker(jpeg, end) - end;
        if (!each(segment) || last) return;
        offset = end + segment.followingLength;
    }
}

}  // namespace pixtora
