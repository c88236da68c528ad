#pragma once

#include <cstdint>
#include <string_view>

namespace pixtora {

// The work of decoding a JPEG's scans, counted from its frame and scan headers before
// any decoding: a decoder goes over every block of the components a scan holds in each
// scan, whatever scale it draws at and whether the scan holds data or not.
struct JpegScanWork {
    // How many scans the JPEG holds.
    std::uint64_t scans = 0;
    // How many blocks of 8 x 8 samples its scans go over in all: for a scan of one
    // component that component's blocks, for a scan of several the blocks of its whole
    // units of interleaved blocks.
    std::uint64_t blocks = 0;
};

// The work of the JPEG's scans; a scan before the frame header, or one that names a
// component the frame lacks, counts no blocks (the decoder refuses it).
JpegScanWork ScanWorkOf(std::string_view jpeg);

}  // namespace pixtora
