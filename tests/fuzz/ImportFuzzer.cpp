// libFuzzer's entry into everything the import does with the bytes of a photo from
// anyone: its format by signature, what the decoder is handed of it, its header and
// EXIF items, the limits judged before decoding, the decoding, both images and the
// camera items written into the main image, and the images handed over between
// processes. All in this process, so that the fuzzer sees where the bytes lead.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "import/ImageFormats.h"
#include "import/ImageLibrary.h"
#include "import/PhotoImages.h"
#include "import/PhotoImagesWire.h"
#include "store/Settings.h"

namespace {

// A file of this process's own in the temporary folder that each input is written to.
const std::string& PhotoPath() {
    static const std::string path = [] {
        std::string name = "/tmp/pixtora-fuzz-XXXXXX";
        const int file = ::mkstemp(name.data());
        if (file < 0) std::abort();
        ::close(file);
        return name;
    }();
    return path;
}

// A file title whose extension names the photo's own format, so that its main image is
// written by that format's encoder.
std::string FileTitleFor(std::string_view bytes) {
    const std::optional<std::string> format = pixtora::DetectImageFormat(bytes);
    if (!format || *format == "JPEG") return "photo.jpg";
    return "photo." + *format;
}

// The settings with images a tenth of their usual width: the same work, done faster.
pixtora::Settings SmallImages() {
    pixtora::Settings settings;
    settings.ImageWidth = 50;
    settings.ThumbImageWidth = 14;
    return settings;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pixtora::InitializeImageLibrary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(PhotoPath(), std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<long>(size));
    static const pixtora::Settings settings = SmallImages();
    const pixtora::PhotoImages images = pixtora::MakePhotoImages(PhotoPath(), FileTitleFor(bytes), settings);
    if (!pixtora::ParsePhotoImages(pixtora::SerializePhotoImages(images))) std::abort();
    return 0;
}
