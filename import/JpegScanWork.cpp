#include "import/JpegScanWork.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "import/JpegSegments.h"

namespace pixtora {
namespace {

constexpr unsigned char kStartOfScan = 0xDA;
constexpr std::uint64_t kBlockSide = 8;

// True for the markers that start a frame header: SOF0 to SOF15, apart from DHT (C4),
// JPG (C8) and DAC (CC), which share their range.
bool IsFrameHeader(unsigned char marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

unsigned At(std::string_view bytes, std::size_t offset) { return static_cast<unsigned char>(bytes[offset]); }

std::uint64_t DivideRoundingUp(std::uint64_t count, std::uint64_t unit) { return (count + unit - 1) / unit; }

struct Component {
    unsigned id = 0;
    std::uint64_t horizontal = 1;
    std::uint64_t vertical = 1;
};

// The picture a frame header describes, as far as the blocks of its scans go.
class Frame {
public:
    // The frame of a frame header's content: precision, height, width, the number of
    // components, then each one's identifier, sampling factors and quantisation table.
    explicit Frame(std::string_view header) {
        if (header.size() < 6) return;
        height_ = At(header, 1) * 256u + At(header, 2);
        width_ = At(header, 3) * 256u + At(header, 4);
        const std::size_t count = At(header, 5);
        for (std::size_t i = 0; i < count && 6 + 3 * i + 2 < header.size(); ++i) {
            const unsigned sampling = At(header, 6 + 3 * i + 1);
            const Component component{At(header, 6 + 3 * i), std::max(1u, sampling >> 4), std::max(1u, sampling & 15)};
            components_.push_back(component);
            mostHorizontal_ = std::max(mostHorizontal_, component.horizontal);
            mostVertical_ = std::max(mostVertical_, component.vertical);
        }
    }

    // The blocks a scan goes over, of a scan header's content: the number of its
    // components, then each one's identifier and tables.
    std::uint64_t BlocksOfScan(std::string_view header) const {
        std::vector<const Component*> inScan;
        const std::size_t count = header.empty() ? 0 : At(header, 0);
        for (std::size_t i = 0; i < count && 1 + 2 * i < header.size(); ++i) {
            const auto found = std::find_if(components_.begin(), components_.end(),
                                            [&](const Component& c) { return c.id == At(header, 1 + 2 * i); });
            if (found == components_.end()) return 0;
            inScan.push_back(&*found);
        }
        if (inScan.size() == 1) {
            const Component& only = *inScan.front();
            return DivideRoundingUp(width_ * only.horizontal, kBlockSide * mostHorizontal_) *
                   DivideRoundingUp(height_ * only.vertical, kBlockSide * mostVertical_);
        }
        std::uint64_t blocksPerUnit = 0;
        for (const Component* component : inScan) blocksPerUnit += component->horizontal * component->vertical;
        return DivideRoundingUp(width_, kBlockSide * mostHorizontal_) *
               DivideRoundingUp(height_, kBlockSide * mostVertical_) * blocksPerUnit;
    }

private:
    std::uint64_t width_ = 0;
    std::uint64_t height_ = 0;
    std::uint64_t mostHorizontal_ = 1;
    std::uint64_t mostVertical_ = 1;
    std::vector<Component> components_;
};

}  // namespace

JpegScanWork ScanWorkOf(std::string_view jpeg) {
    JpegScanWork work;
    std::optional<Frame> frame;
    ForEachJpegSegment(jpeg, [&](const JpegSegment& segment) {
        if (IsFrameHeader(segment.marker) && !frame) frame.emplace(segment.content);
        if (segment.marker == kStartOfScan) {
            ++work.scans;
            if (frame) work.blocks += frame->BlocksOfScan(segment.content);
        }
        return true;
    });
    return work;
}

}  // namespace pixtora
