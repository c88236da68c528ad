#pragma once

#include <cstdint>

namespace pixtora {

// A rectangle in whole pixels: left, top, width and height.
struct Rect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const Rect&) const = default;
};

// A rectangle in pixel units that may fall between pixels.
struct RectF {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

}  // namespace pixtora
