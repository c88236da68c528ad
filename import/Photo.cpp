#include "import/Photo.h"

#include <algorithm>
#include <cmath>

#include "import/ImageLibrary.h"

namespace pixtora {

struct Photo::State {
    std::string path;
    // Open while the photo is, so a larger decoding reads the same file.
    InputFile file;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    PropertyItemMap items;
    // The picture as last decoded; a larger decoding replaces a smaller one.
    Magick::Image pixels;
};

namespace {

// Decodes the file with at least scale times its pixels in each direction; false when
// the library reports an error or a warning.
bool Decode(Magick::Image& image, std::FILE* file, const std::string& path, std::uint32_t width,
            std::uint32_t height, double scale) {
    try {
        std::optional<DecodeSize> atLeast;
        if (scale < 1) {
            atLeast = DecodeSize{static_cast<std::size_t>(std::max(1.0, std::ceil(width * scale))),
                                 static_cast<std::size_t>(std::max(1.0, std::ceil(height * scale)))};
        }
        Magick::Image decoded;
        ReadFirstFrame(decoded, file, path, atLeast);
        image = decoded;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

Photo::Photo(const std::string& path) {
    InitializeImageLibrary();
    auto state = std::make_unique<State>();
    state->path = path;
    state->file = OpenForReading(path);
    if (!state->file) return;
    try {
        const Magick::Geometry size = ReadImageSize(state->file.get(), path);
        state->width = static_cast<std::uint32_t>(size.width());
        state->height = static_cast<std::uint32_t>(size.height());
    } catch (const std::exception&) {
        return;
    }
    if (state->width == 0 || state->height == 0) return;
    // The smallest decoding checks every byte of the picture's data.
    if (!Decode(state->pixels, state->file.get(), path, state->width, state->height, 0)) return;
    state->items = ReadExifItems(state->file.get());
    state_ = std::move(state);
}

Photo::~Photo() = default;
Photo::Photo(Photo&&) noexcept = default;
Photo& Photo::operator=(Photo&&) noexcept = default;

bool Photo::IsReadable() const { return state_ != nullptr; }

std::uint32_t Photo::GetWidth() const { return state_ ? state_->width : 0; }

std::uint32_t Photo::GetHeight() const { return state_ ? state_->height : 0; }

std::optional<PropertyItem> Photo::GetPropertyItem(std::uint32_t tag) const {
    if (!state_) return std::nullopt;
    const auto found = state_->items.find(tag);
    if (found == state_->items.end()) return std::nullopt;
    return found->second;
}

const Magick::Image* Photo::PixelsAtScale(double scale) const {
    if (!state_) return nullptr;
    State& state = *state_;
    const bool largeEnough = state.pixels.columns() >= std::min<double>(state.width, state.width * scale) &&
                             state.pixels.rows() >= std::min<double>(state.height, state.height * scale);
    if (!largeEnough && !Decode(state.pixels, state.file.get(), state.path, state.width, state.height, scale)) {
        return nullptr;
    }
    return &state.pixels;
}

}  // namespace pixtora
