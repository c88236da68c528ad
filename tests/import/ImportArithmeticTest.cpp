// The arithmetic of an import: thumbnail crop, box heights and cleaned file titles.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "import/FileTitle.h"
#include "import/ImageSizes.h"

namespace pixtora {
namespace {

struct CropCase {
    std::uint32_t width;
    std::uint32_t height;
    Rect crop;
};

TEST(ThumbnailCropRectangle, IsTheCentredFourToThreePart) {
    const CropCase cases[] = {
        {2048, 1536, {256, 192, 1536, 1152}},
        {1536, 2048, {192, 592, 1152, 864}},
        // A square takes the portrait branch.
        {1000, 1000, {125, 219, 750, 562}},
        // The top edge is one pixel above the centred position: it is an eighth of
        // the height, rounded down, not half of what the crop leaves.
        {1001, 750, {126, 93, 749, 562}},
        {6000, 4000, {1000, 500, 4000, 3000}},
        // Slivers: three quarters of one pixel would be none, so the crop keeps one.
        {1, 1, {0, 0, 1, 1}},
        {1, 300, {0, 149, 1, 1}},
        {300, 1, {149, 0, 1, 1}},
        {2, 2, {0, 0, 1, 1}},
        {0, 0, {0, 0, 0, 0}},
    };
    for (const CropCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const Rect crop = ThumbnailCropRectangle(c.width, c.height);
        EXPECT_EQ(crop.x, c.crop.x);
        EXPECT_EQ(crop.y, c.crop.y);
        EXPECT_EQ(crop.width, c.crop.width);
        EXPECT_EQ(crop.height, c.crop.height);
    }
}

struct HeightCase {
    std::uint32_t width;
    std::uint32_t height;
    std::int32_t mainHeight;
};

TEST(MainImageHeight, DividesFirstThenMultipliesAndTruncates) {
    const HeightCase cases[] = {
        {2048, 1536, 375},
        {1536, 2048, 666},
        // 500 / 608 * 608 comes out just below 500.
        {608, 608, 499},
        {6000, 4000, 333},
        {250, 100, 200},
        {4001, 3000, 374},
        {0, 0, 0},
    };
    for (const HeightCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(MainImageHeight(500, c.width, c.height), c.mainHeight);
    }
    // Heights beyond the log's 32-bit field stop at its limits instead of wrapping.
    EXPECT_EQ(MainImageHeight(200000, 1, 12000), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(MainImageHeight(std::numeric_limits<std::int32_t>::min(), 1, 12000),
              std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(ThumbnailHeight(140), 105);
    EXPECT_EQ(ThumbnailHeight(141), 105);
}

TEST(CleanFileTitle, TurnsBlanksQuotesAndCommasIntoUnderscores) {
    const std::pair<std::string, std::string> cases[] = {
        {"My Photo, 1.JPG", "My_Photo__1.JPG"},
        {"it's `quoted`.jpg", "it_s__quoted_.jpg"},
        {"a&b#c%d(e)[f]-g.gif", "a&b#c%d(e)[f]-g.gif"},
        {"\xC3\xA9t\xC3\xA9 2006.jpg", "\xC3\xA9t\xC3\xA9_2006.jpg"},
        {"", ""},
    };
    for (const auto& [title, cleaned] : cases) {
        SCOPED_TRACE(title);
        EXPECT_EQ(CleanFileTitle(title), cleaned);
    }
}

}  // namespace
}  // namespace pixtora
