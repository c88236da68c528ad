#include "import/DecoderWarnings.h"

// jpeglib.h needs FILE and size_t declared before it, and jerror.h the features
// jpeglib.h names.
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include <vector>

namespace pixtora {
namespace {

// The fixed beginning of each such warning, taken from libjpeg's own message table
// (the text up to its first number).
std::vector<std::string> WarningsOfMissingData() {
    jpeg_error_mgr messages{};
    jpeg_std_error(&messages);
    std::vector<std::string> beginnings;
    for (const int code : {JWRN_JPEG_EOF, JWRN_HIT_MARKER, JWRN_MUST_RESYNC, JWRN_HUFF_BAD_CODE, JWRN_ARITH_BAD_CODE}) {
        const std::string text = messages.jpeg_message_table[code];
        beginnings.push_back(text.substr(0, text.find('%')));
    }
    return beginnings;
}

}  // namespace

bool LeavesPartOfThePictureOut(const std::string& warning) {
    static const std::vector<std::string> kBeginnings = WarningsOfMissingData();
    for (const std::string& beginning : kBeginnings) {
        if (warning.find(beginning) != std::string::npos) return true;
    }
    return false;
}

}  // namespace pixtora
