#include "import/DecoderWarnings.h"

// jpeglib.h needs FILE and size_t declared before it, and jerror.h the features
// jpeglib.h names.
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include <initializer_list>
#include <vector>

namespace pixtora {
namespace {

// The fixed beginning of each of libjpeg's messages with these codes, taken from its own
// message table (the text up to its first number).
std::vector<std::string> MessageBeginnings(std::initializer_list<int> codes) {
    jpeg_error_mgr messages{};
    jpeg_std_error(&messages);
    std::vector<std::string> beginnings;
    for (const int code : codes) {
        const std::string text = messages.jpeg_message_table[code];
        beginnings.push_back(text.substr(0, text.find('%')));
    }
    return beginnings;
}

bool HoldsOneOf(const std::string& message, const std::vector<std::string>& beginnings) {
    for (const std::string& beginning : beginnings) {
        if (message.find(beginning) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

bool LeavesPartOfThePictureOut(const std::string& warning) {
    static const std::vector<std::string> kBeginnings =
        MessageBeginnings({JWRN_JPEG_EOF, JWRN_HIT_MARKER, JWRN_MUST_RESYNC, JWRN_HUFF_BAD_CODE, JWRN_ARITH_BAD_CODE});
    return HoldsOneOf(warning, kBeginnings);
}

bool RanOutOfMemory(const std::string& error) {
    static const std::vector<std::string> kBeginnings = MessageBeginnings({JERR_OUT_OF_MEMORY});
    return HoldsOneOf(error, kBeginnings);
}

}  // namespace pixtora
