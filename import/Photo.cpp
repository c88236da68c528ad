#include "import/Photo.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <string>

#include "import/DecoderWarnings.h"
#include "import/ImageLibrary.h"
#include "import/Orientation.h"
#include "platform/ReadableFile.h"

namespace pixtora {

struct Photo::State {
    std::string path;
    // What the image library reads, from the file opened once, so every decoding reads
    // the same photo.
    std::optional<ImageSource> source;
    // The picture as stored, before it is turned upright.
    Magick::Geometry storedSize;
    int orientation = 1;
    PropertyItemMap items;
    // The upright picture as last decoded; a larger decoding replaces a smaller one.
    Magick::Image pixels;
    bool readable = false;
    // The picture is beyond the image library's limits, or its decoding would take
    // more work or memory than they allow.
    bool tooLarge = false;
    std::string problem;

    std::uint32_t UprightWidth() const {
        return static_cast<std::uint32_t>(ExchangesSides(orientation) ? storedSize.height() : storedSize.width());
    }
    std::uint32_t UprightHeight() const {
        return static_cast<std::uint32_t>(ExchangesSides(orientation) ? storedSize.width() : storedSize.height());
    }

    void RefuseAsTooLarge() {
        tooLarge = true;
        problem = "The image file " + path + " is " + std::to_string(UprightWidth()) + " x " +
                  std::to_string(UprightHeight()) + " pixels, beyond the image library's limits";
    }

    // Decodes the picture with at least scale times its pixels in each direction and
    // turns it upright; false, with the problem noted, when it cannot be decoded whole.
    bool Decode(double scale) {
        try {
            std::optional<DecodeSize> atLeast;
            if (scale < 1) {
                const auto least = [scale](std::size_t side) {
                    return static_cast<std::size_t>(std::max(1.0, std::ceil(static_cast<double>(side) * scale)));
                };
                atLeast = DecodeSize{least(storedSize.width()), least(storedSize.height())};
            }
            Magick::Image decoded;
            ReadFirstFrame(decoded, *source, storedSize, atLeast);
            if (atLeast && source->format() != "JPEG") ReduceWholeDecoding(decoded, *atLeast);
            TurnUpright(decoded, orientation);
            pixels = decoded;
            return true;
        } catch (const Magick::ErrorResourceLimit&) {
            RefuseAsTooLarge();
        } catch (const std::bad_alloc&) {
            RefuseAsTooLarge();
        } catch (const std::exception& error) {
            if (RanOutOfMemory(error.what())) {
                RefuseAsTooLarge();
            } else {
                problem = error.what();
            }
        }
        return false;
    }

    // A picture decoded whole, though its drawings need at most half its pixels in each
    // direction, is reduced to what they need at once, by averaging, as the JPEG decoder
    // reduces while it decodes: no copy a drawing makes of it is then larger.
    static void ReduceWholeDecoding(Magick::Image& decoded, const DecodeSize& atLeast) {
        if (decoded.columns() < 2 * atLeast.width || decoded.rows() < 2 * atLeast.height) return;
        Magick::Geometry reduced(atLeast.width, atLeast.height);
        reduced.aspect(true);
        decoded.scale(reduced);
    }
};

Photo::Photo(const std::string& path) : state_(std::make_unique<State>()) {
    InitializeImageLibrary();
    State& state = *state_;
    state.path = path;
    ReadableFile file = ReadableFile::Open(path);
    if (!file) {
        state.problem = "Unable to read the image file " + path;
        return;
    }
    try {
        state.source.emplace(std::move(file));
        state.storedSize = ReadImageSize(*state.source);
    } catch (const std::exception& error) {
        state.problem = error.what();
        return;
    }
    if (state.storedSize.width() == 0 || state.storedSize.height() == 0) {
        state.problem = "The image file " + path + " holds no picture";
        return;
    }
    state.items = ReadExifItems(path, state.source->format());
    state.orientation = OrientationOf(state.items);
    state.readable = true;
    // Judged here, before anything is decoded, because a decoder asked for a reduced
    // scale checks only the reduced size, and works through the whole picture.
    switch (JudgeDecoding(*state.source, state.storedSize)) {
        case DecodingLimits::TooLarge:
            state.RefuseAsTooLarge();
            break;
        case DecodingLimits::TooManyScans:
            state.problem = "The image file " + path + " holds more scans than a JPEG can need";
            break;
        case DecodingLimits::Within:
            break;
    }
}

Photo::~Photo() = default;
Photo::Photo(Photo&&) noexcept = default;
Photo& Photo::operator=(Photo&&) noexcept = default;

bool Photo::IsReadable() const { return state_ && state_->readable; }

bool Photo::IsTooLarge() const { return IsReadable() && state_->tooLarge; }

std::uint32_t Photo::GetWidth() const { return IsReadable() ? state_->UprightWidth() : 0; }

std::uint32_t Photo::GetHeight() const { return IsReadable() ? state_->UprightHeight() : 0; }

std::optional<PropertyItem> Photo::GetPropertyItem(std::uint32_t tag) const {
    if (!IsReadable()) return std::nullopt;
    const auto found = state_->items.find(tag);
    if (found == state_->items.end()) return std::nullopt;
    return found->second;
}

const Magick::Image* Photo::PixelsAtScale(double scale) const {
    if (!IsReadable() || !state_->problem.empty()) return nullptr;
    State& state = *state_;
    const double width = state.UprightWidth();
    const double height = state.UprightHeight();
    const bool largeEnough = state.pixels.columns() > 0 && state.pixels.columns() >= std::min(width, width * scale) &&
                             state.pixels.rows() >= std::min(height, height * scale);
    if (!largeEnough && !state.Decode(scale)) return nullptr;
    return &state.pixels;
}

std::string Photo::Problem() const { return state_ ? state_->problem : std::string(); }

}  // namespace pixtora
