#include "import/JpegCoefficients.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace pixtora {
namespace {

// libjpeg's error manager for reading a header: an error jumps back out of libjpeg, and
// no message is written (the decoder reports what it finds when it reads the picture).
struct HeaderErrors {
    jpeg_error_mgr manager{};
    std::jmp_buf failed{};
};

[[noreturn]] void JumpOut(j_common_ptr info) { std::longjmp(reinterpret_cast<HeaderErrors*>(info->err)->failed, 1); }

void WriteNothing(j_common_ptr) {}

// Reads the JPEG's header up to its first scan into info; false when libjpeg refuses
// it. Nothing here but libjpeg's own state lives across the jump.
bool ReadHeader(jpeg_decompress_struct& info, HeaderErrors& errors, std::string_view jpeg) {
    if (setjmp(errors.failed) != 0) return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), static_cast<unsigned long>(jpeg.size()));
    return jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
}

std::uint64_t RoundUp(std::uint64_t count, std::uint64_t unit) { return (count + unit - 1) / unit * unit; }

// The coefficient memory of the frame whose header info holds, counted as libjpeg's
// coefficient controller asks for it: each component's blocks rounded up to whole
// units of its sampling factors.
std::uint64_t CoefficientBytes(const jpeg_decompress_struct& info) {
    const bool scanByScan = info.progressive_mode || info.comps_in_scan < info.num_components;
    if (!scanByScan) return 0;
    std::uint64_t blocks = 0;
    for (int i = 0; i < info.num_components; ++i) {
        const jpeg_component_info& component = info.comp_info[i];
        blocks += RoundUp(component.width_in_blocks, component.h_samp_factor) *
                  RoundUp(component.height_in_blocks, component.v_samp_factor);
    }
    return blocks * sizeof(JBLOCK);
}

}  // namespace

std::uint64_t WholePictureCoefficientBytes(std::string_view jpeg) {
    jpeg_decompress_struct info{};
    HeaderErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JumpOut;
    errors.manager.output_message = WriteNothing;
    const std::uint64_t bytes = ReadHeader(info, errors, jpeg) ? CoefficientBytes(info) : 0;
    jpeg_destroy_decompress(&info);
    return bytes;
}

}  // namespace pixtora
