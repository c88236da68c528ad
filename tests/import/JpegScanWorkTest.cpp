// The work of a JPEG's scans, counted from its headers: each scan goes over every block
// of its components, a scan of several components over whole units of their blocks.

#include <gtest/gtest.h>

#include "import/JpegScanWork.h"
#include "tests/import/TestPhotos.h"

namespace pixtora {
namespace {

using testing::JpegCoding;
using testing::PlainJpeg;
using Scans = JpegCoding::Scans;

TEST(JpegScanWork, CountsTheBlocksOfEveryScan) {
    const std::string grey = PlainJpeg(16, 16, {false, Scans::Progressive, false, true});
    const struct {
        const char* name;
        std::string jpeg;
        std::uint64_t scans;
        std::uint64_t blocks;
    } cases[] = {
        // One unit of four brightness blocks and one of each colour.
        {"baseline 4:2:0", PlainJpeg(16, 16), 1, 6},
        {"baseline 4:4:4", PlainJpeg(16, 16, {false}), 1, 12},
        {"one scan per component", PlainJpeg(16, 16, {true, Scans::OnePerComponent}), 3, 6},
        // libjpeg's ten scans: the DC scans hold every component (6 blocks), four AC
        // scans the brightness (4 blocks) and two each colour (1 block).
        {"progressive 4:2:0", PlainJpeg(16, 16, {true, Scans::Progressive}), 10, 32},
        // 17 x 9: three by two brightness blocks and two by one of each colour alone;
        // two units of 16 x 16 pixels in the scans of every component.
        {"progressive 4:2:0 of odd size", PlainJpeg(17, 9, {true, Scans::Progressive}), 10, 56},
        {"grey progressive, six scans", grey, 6, 24},
        {"grey progressive with its first scan twice more", testing::WithRepeatedScan(grey, 2), 8, 32},
        {"grey declaring 11000 x 11000", testing::DeclaringSize(testing::WithRepeatedScan(grey, 200), 11000, 11000),
         206, 206 * 1375 * 1375},
        {"no JPEG", "not a photo", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const JpegScanWork work = ScanWorkOf(c.jpeg);
        EXPECT_EQ(work.scans, c.scans);
        EXPECT_EQ(work.blocks, c.blocks);
    }
}

}  // namespace
}  // namespace pixtora
