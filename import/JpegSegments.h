#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace pixtora {

// One marker of a JPEG and the bytes that belong to it.
struct JpegSegment {
    // The marker's code: 0xD8 for the start of image, 0xDA for a scan header, ...
    unsigned char marker = 0;
    // Where the marker's 0xFF stands.
    std::size_t start = 0;
    // The marker's two bytes and, for a marker with a segment, its length field and
    // content. A segment whose length runs past the end of the bytes ends there.
    std::size_t length = 0;
    // What follows up to the next marker: the coded data of a scan, or bytes that stand
    // between two segments although they should not.
    std::size_t followingLength = 0;
    // The segment's content, after its length field; empty for a marker without one.
    std::string_view content;
};

// Calls each with the segments of the JPEG in order, from its start of image up to and
// including its end of image, or to the end of the bytes when they stop before it or
// a segment's length runs past them. Stops early when each returns false.
void ForEachJpegSegment(std::string_view jpeg, const std::function<bool(const JpegSegment&)>& each);

}  // namespace pixtora
