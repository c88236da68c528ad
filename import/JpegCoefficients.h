#pragma once

#include <cstdint>
#include <string_view>

namespace pixtora {

// The bytes libjpeg holds for the DCT coefficients of the whole picture while it decodes
// the JPEG, read from its header alone. A JPEG
// whose one scan holds every component is decoded a row of blocks at a time and needs
// none: 0. One decoded scan by scan (progressive, or a first scan lacking a component)
// keeps 128 bytes for every block of every component, whatever output scale is asked
// for, in memory that libjpeg allocates itself. 0 too when libjpeg cannot read the
// header; the decoder then refuses the file itself.
std::uint64_t WholePictureCoefficientBytes(std::string_view jpeg);

}  // namespace pixtora
