/*
 * Builds test photos and their bytes: Magick++ images whose pixel colours give their position,
 * whole files encoded through ImageMagick, libjpeg or zlib, and byte-level edits that change the
 * size a header declares, repeat a JPEG scan, or insert PNG chunks and EXIF items. The helpers in
 * the anonymous namespace write big- and little-endian integers, build PNG chunks with their CRC,
 * and walk JPEG segments or GIF blocks to find the header to patch. DeclaringSize picks among
 * those patchers by the file's leading signature. Each function takes values and returns new ones,
 * so no state is shared and no call order is needed.
 */
#include "tests/import/TestPhotos.h"

#include <exiv2/exiv2.hpp>
#include <zlib.h>

// jpeglib.h needs FILE and size_t declared before it.
#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string_view>

namespace pixtora::testing {
namespace {

using MagickCore::Quantum;
// Held as a double so that the scaling in ToQuantum and DetailedPhoto is done in floating point.
constexpr double kQuantumRange = QuantumRange;

// Rounds to the nearest quantum by adding 0.5 before truncating: with a quantum range of 65535,
// 128 becomes 128 / 255 * 65535 + 0.5 = 32896.5, kept as 32896.
Quantum ToQuantum(double value8) { return static_cast<Quantum>(value8 / 255.0 * kQuantumRange + 0.5); }

// Only reinterprets the string's characters as exiv2 bytes, so the pointer is good only while the
// string lives unchanged.
const Exiv2::byte* Bytes(const std::string& text) { return reinterpret_cast<const Exiv2::byte*>(text.data()); }

std::string BigEndian16(std::uint32_t number) {
    // The char casts keep only the low 16 bits: 0x12345 gives the bytes 23 45.
    return std::string{static_cast<char>(number >> 8), static_cast<char>(number)};
}

// High half first, then low half: 0x00010203 gives 00 01 02 03.
std::string BigEndian32(std::uint32_t number) {
    return BigEndian16(number >> 16) + BigEndian16(number & 0xFFFF);
}

// True for the markers that start a frame header: SOF0 to SOF15, apart from DHT (C4),
// JPG (C8) and DAC (CC), which share their range.
bool IsFrameHeader(unsigned char marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// One PNG chunk: the length of its data, its type, the data, and the CRC of type and data.
std::string PngChunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    // The CRC covers the type and the data but not the length field; an empty IEND chunk thus gets
    // length 0, its four letters, and the CRC of those letters.
    const auto crc = static_cast<std::uint32_t>(::crc32(0, Bytes(body), static_cast<uInt>(body.size())));
    return BigEndian32(static_cast<std::uint32_t>(data.size())) + body + BigEndian32(crc);
}

// The JPEG with the size in its frame header replaced.
std::string JpegDeclaringSize(std::string jpeg, std::uint32_t width, std::uint32_t height) {
    // Segments follow the start of image: marker (FF xx), length of two bytes counting
    // itself, then the segment's bytes. A frame header holds precision, height, width.
    std::size_t at = 2;
    // The walk follows segment boundaries only while each starts with FF; if it runs out of bytes
    // or lands on anything else before meeting a frame header, the function throws.
    while (at + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xFF) {
        const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
        // The big-endian length counts its own two bytes but not the marker, so the next segment
        // starts 2 + length further on.
        const std::size_t length =
            static_cast<unsigned char>(jpeg[at + 2]) * 256u + static_cast<unsigned char>(jpeg[at + 3]);
        if (IsFrameHeader(marker)) {
            // Offset 5 skips marker (2), length (2) and precision (1); height comes before width,
            // each in two big-endian bytes, so a size above 65535 keeps only its low 16 bits.
            jpeg.replace(at + 5, 4, BigEndian16(height) + BigEndian16(width));
            return jpeg;
        }
        at += 2 + length;
    }
    throw std::runtime_error("no frame header in the JPEG");
}

std::string LittleEndian16(std::uint32_t number) {
    return std::string{static_cast<char>(number), static_cast<char>(number >> 8)};
}

// The GIF with the size of its logical screen and of its first image replaced.
std::string GifDeclaringSize(std::string gif, std::uint32_t width, std::uint32_t height) {
    const std::string size = LittleEndian16(width) + LittleEndian16(height);
    // Bytes 6 to 9, right after the six-byte signature, hold the logical screen's width and height
    // as little-endian 16-bit values.
    gif.replace(6, 4, size);
    // The global colour table follows the logical screen when its flag is set; then
    // extensions (introducer, label, sub-blocks ended by an empty one) up to the first
    // image descriptor: separator, left, top, width, height.
    const auto flags = static_cast<unsigned char>(gif[10]);
    // The global table holds 2^(N+1) colours of three bytes, N being the low three flag bits: with
    // N = 7, 3 << 8 = 768 bytes follow the 13-byte header.
    std::size_t at = 13 + ((flags & 0x80) != 0 ? 3u << ((flags & 7) + 1) : 0);
    // Each extension is skipped as introducer and label (2 bytes), then sub-blocks each led by its
    // length byte, up to the zero-length one that ++at steps over; gif.at throws std::out_of_range
    // if the bytes end first.
    while (gif.at(at) == '\x21') {
        at += 2;
        while (gif.at(at) != 0) at += 1 + static_cast<unsigned char>(gif[at]);
        ++at;
    }
    if (gif.at(at) != '\x2C') throw std::runtime_error("no image descriptor in the GIF");
    // Offset 5 skips the separator (1) and the left and top positions (2 each), reaching width
    // then height.
    gif.replace(at + 5, 4, size);
    return gif;
}

// The BMP with the width and height of its info header replaced.
std::string BmpDeclaringSize(std::string bmp, std::uint32_t width, std::uint32_t height) {
    // Offset 18 is the 14-byte file header plus the info header's own 4-byte size; width and
    // height follow as 32-bit little-endian values, each written here as its low then high 16
    // bits.
    bmp.replace(18, 8, LittleEndian16(width) + LittleEndian16(width >> 16) + LittleEndian16(height) +
                           LittleEndian16(height >> 16));
    return bmp;
}

// The PNG with the size in its IHDR chunk replaced and the chunk's CRC made anew.
std::string PngDeclaringSize(std::string png, std::uint32_t width, std::uint32_t height) {
    // Signature (8), length (4), "IHDR", width (4), height (4), 5 more bytes, CRC.
    constexpr std::size_t kChunkType = 12;
    // kCrc is 29: the type at 12, its 4 letters, then the 13 bytes of IHDR data.
    constexpr std::size_t kCrc = kChunkType + 4 + 13;
    png.replace(kChunkType + 4, 8, BigEndian32(width) + BigEndian32(height));
    // The CRC is made anew over type and data, bytes 12 to 28, so that a reader checking chunk
    // CRCs still takes the changed header.
    const std::string chunk = png.substr(kChunkType, kCrc - kChunkType);
    const auto crc = static_cast<std::uint32_t>(::crc32(0, Bytes(chunk), static_cast<uInt>(chunk.size())));
    png.replace(kCrc, 4, BigEndian32(crc));
    return png;
}

}  // namespace

// Callers pass pixel centres (x + 0.5): in a 320-wide photo the first column gets 0.5 / 320 * 255,
// about 0.4, and the last 319.5 / 320 * 255, about 254.6.
double GradientRed(double x, std::size_t width) { return x / static_cast<double>(width) * 255.0; }

double GradientGreen(double y, std::size_t height) { return y / static_cast<double>(height) * 255.0; }

Magick::Image GradientPhoto(std::size_t width, std::size_t height) {
    Magick::Image photo(Magick::Geometry(width, height), Magick::Color(0, 0, 0));
    // Set to true colour before the pixels are written, as all three channels are filled apart.
    photo.type(Magick::TrueColorType);
    Magick::Pixels view(photo);
    Magick::PixelPacket* pixels = view.get(0, 0, width, height);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            // The view returns the region row by row, width pixels per row, so (x, y) sits at y *
            // width + x.
            Magick::PixelPacket& pixel = pixels[y * width + x];
            pixel.red = ToQuantum(GradientRed(x + 0.5, width));
            pixel.green = ToQuantum(GradientGreen(y + 0.5, height));
            pixel.blue = ToQuantum(128);
        }
    }
    // The changes go back to the image only on sync; without it the returned photo would keep its
    // black fill.
    view.sync();
    return photo;
}

Magick::Image DetailedPhoto(std::size_t width, std::size_t height) {
    Magick::Image photo = GradientPhoto(width, height);
    // A fixed seed gives the same noise on every run, so results depending on it repeat.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-60, 60);
    Magick::Pixels view(photo);
    Magick::PixelPacket* pixels = view.get(0, 0, width, height);
    for (std::size_t i = 0; i < width * height; ++i) {
        // One offset per pixel, from -60 to 60 in 8-bit levels, is added to all three channels,
        // and each sum is clamped to the quantum range.
        const double offset = noise(random) / 255.0 * kQuantumRange;
        for (Quantum* channel : {&pixels[i].red, &pixels[i].green, &pixels[i].blue}) {
            *channel = static_cast<Quantum>(std::clamp(*channel + offset, 0.0, kQuantumRange));
        }
    }
    view.sync();
    return photo;
}

Magick::Image QuarteredPhoto(std::size_t width, std::size_t height, const std::string& topLeft,
                             const std::string& topRight, const std::string& bottomLeft,
                             const std::string& bottomRight) {
    // The whole image starts in the top-left colour; each later fill reaches from its corner to
    // the bottom right edge, so later fills cover earlier ones where they overlap and each quarter
    // ends with its own colour.
    Magick::Image photo(Magick::Geometry(width, height), Magick::Color(topLeft));
    photo.type(Magick::TrueColorType);
    // For odd sizes the right and bottom quarters are the larger: a width of 5 gives 2 columns on
    // the left and 3 on the right.
    const std::size_t left = width / 2;
    const std::size_t top = height / 2;
    const auto fill = [&](const std::string& colour, std::size_t x, std::size_t y) {
        const Magick::Image quarter(Magick::Geometry(width - x, height - y), Magick::Color(colour));
        photo.composite(quarter, static_cast<ssize_t>(x), static_cast<ssize_t>(y), Magick::CopyCompositeOp);
    };
    fill(topRight, left, 0);
    fill(bottomLeft, 0, top);
    fill(bottomRight, left, top);
    return photo;
}

std::string Encode(Magick::Image photo, const std::string& format, std::size_t quality) {
    photo.quality(quality);
    Magick::Blob blob;
    photo.write(&blob, format);
    // The blob's bytes are copied into the returned string, which then stands on its own.
    return std::string(static_cast<const char*>(blob.data()), blob.length());
}

std::string DeclaringSize(const std::string& photo, std::uint32_t width, std::uint32_t height) {
    // The leading signature decides; anything that is not PNG, GIF or BMP is taken as JPEG, whose
    // walk throws if no frame header turns up.
    if (photo.rfind("\x89PNG", 0) == 0) return PngDeclaringSize(photo, width, height);
    if (photo.rfind("GIF", 0) == 0) return GifDeclaringSize(photo, width, height);
    if (photo.rfind("BM", 0) == 0) return BmpDeclaringSize(photo, width, height);
    return JpegDeclaringSize(photo, width, height);
}

std::string PlainJpeg(std::uint32_t width, std::uint32_t height, const JpegCoding& coding) {
    jpeg_compress_struct compressor{};
    jpeg_error_mgr errors{};
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer itself and sets bytes and size when compression
    // finishes; the buffer is freed with std::free once copied.
    jpeg_mem_dest(&compressor, &bytes, &size);
    compressor.image_width = width;
    compressor.image_height = height;
    compressor.input_components = coding.grey ? 1 : 3;
    compressor.in_color_space = coding.grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&compressor);
    // jpeg_set_defaults gives the first component 2 x 2 sampling, which is 4:2:0; 1 x 1 puts all
    // three components at full size, 4:4:4. A grey JPEG has one component, so it is left alone.
    if (!coding.subsampled && !coding.grey) {
        compressor.comp_info[0].h_samp_factor = 1;
        compressor.comp_info[0].v_samp_factor = 1;
    }
    // Each entry codes one component's coefficients 0 to 63 in a scan of its own; the array lives
    // until jpeg_finish_compress, as libjpeg reads it while compressing.
    jpeg_scan_info scanPerComponent[3]{};
    if (coding.scans == JpegCoding::Scans::OnePerComponent) {
        for (int component = 0; component < 3; ++component) {
            scanPerComponent[component].comps_in_scan = 1;
            scanPerComponent[component].component_index[0] = component;
            scanPerComponent[component].Se = 63;
        }
        compressor.scan_info = scanPerComponent;
        compressor.num_scans = 3;
    }
    // jpeg_simple_progression writes libjpeg's own progressive scan script, so it is applied only
    // when the scan script above was not set.
    if (coding.scans == JpegCoding::Scans::Progressive) jpeg_simple_progression(&compressor);
    compressor.arith_code = coding.arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&compressor, TRUE);
    const std::vector<unsigned char> colour = coding.grey ? std::vector<unsigned char>{140}
                                                          : std::vector<unsigned char>{200, 120, 40};
    std::vector<unsigned char> row;
    for (std::size_t x = 0; x < width; ++x) row.insert(row.end(), colour.begin(), colour.end());
    // The single row of identical pixels is written height times, so memory stays at one row
    // however tall the JPEG.
    JSAMPROW rows[] = {row.data()};
    while (compressor.next_scanline < height) jpeg_write_scanlines(&compressor, rows, 1);
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    std::string jpeg(reinterpret_cast<const char*>(bytes), size);
    std::free(bytes);
    return jpeg;
}

std::string WithExif(const std::string& photo, const std::vector<ExifTestItem>& items) {
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(Bytes(photo), static_cast<long>(photo.size()));
    // The existing metadata is read first so that the new items are added to it.
    image->readMetadata();
    Exiv2::ExifData& exif = image->exifData();
    for (const ExifTestItem& item : items) {
        Exiv2::Value::AutoPtr value = Exiv2::Value::create(static_cast<Exiv2::TypeId>(item.type));
        // UNDEFINED values take the string's bytes as they are; other types parse the text, such
        // as "6" for a SHORT.
        if (item.type == Exiv2::undefined) {
            value->read(Bytes(item.value), static_cast<long>(item.value.size()), Exiv2::littleEndian);
        } else {
            value->read(item.value);
        }
        exif.add(Exiv2::ExifKey(item.key), value.get());
    }
    // writeMetadata rewrites the image into exiv2's in-memory io; reading it from offset 0 for its
    // full size gives the new file.
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf written = io.read(static_cast<long>(io.size()));
    return std::string(reinterpret_cast<const char*>(written.pData_), static_cast<std::size_t>(written.size_));
}

std::string WithRepeatedScan(const std::string& jpeg, std::size_t count) {
    // The scan's header (FF DA and its length) is followed by its coded data, which runs
    // up to the next marker other than a stuffed byte (FF 00) or a restart marker.
    const std::size_t start = jpeg.find("\xFF\xDA");
    // Four bytes are needed to read the scan header's length.
    if (start == std::string::npos || start + 4 > jpeg.size()) throw std::runtime_error("no scan in the JPEG");
    // The data starts past the marker's 2 bytes plus the length, which counts itself.
    std::size_t end = start + 2 + static_cast<unsigned char>(jpeg[start + 2]) * 256u +
                      static_cast<unsigned char>(jpeg[start + 3]);
    while (true) {
        end = jpeg.find('\xFF', end);
        if (end == std::string::npos || end + 1 >= jpeg.size()) throw std::runtime_error("a scan without end");
        const auto next = static_cast<unsigned char>(jpeg[end + 1]);
        // FF 00 is a stuffed data byte and FF D0 to D7 a restart marker, both inside the scan; any
        // other second byte, such as the next FF DA or the end of image, ends it.
        if (next != 0 && (next < 0xD0 || next > 0xD7)) break;
        end += 2;
    }
    std::string repeated;
    for (std::size_t i = 0; i < count; ++i) repeated += jpeg.substr(start, end - start);
    // The copies go right after the first scan, so with count 40 the file holds that scan 41 times
    // in a row before the rest.
    return jpeg.substr(0, end) + repeated + jpeg.substr(end);
}

std::string PlainPng(std::uint32_t width, std::uint32_t height) {
    // Run-length deflate suits rows that after the first are all zero differences.
    z_stream stream{};
    ::deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_RLE);
    std::string compressed;
    // Each call feeds one row and drains the output in 64 KiB pieces until a piece leaves room in
    // the buffer, meaning deflate has nothing more to give for that input.
    const auto add = [&](std::string_view row, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        stream.avail_in = static_cast<uInt>(row.size());
        char out[1 << 16];
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof out;
            ::deflate(&stream, flush);
            compressed.append(out, sizeof out - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    // The first row holds the colour; each further row repeats the one above it (filter
    // type 2, "up", with differences of 0).
    std::string first(1, '\0');
    // Filter byte 0 (none), then three bytes per pixel, the same triple across the row.
    for (std::uint32_t x = 0; x < width; ++x) first += "\xC8\x78\x28";
    add(first, Z_NO_FLUSH);
    // Each further row is filter byte 2 and width * 3 zero differences: 301 bytes for a width of
    // 100.
    std::string up(1 + static_cast<std::size_t>(width) * 3, '\0');
    up[0] = 2;
    for (std::uint32_t y = 1; y < height; ++y) add(up, Z_NO_FLUSH);
    // Empty input with Z_FINISH flushes what deflate still holds and closes the stream.
    add("", Z_FINISH);
    ::deflateEnd(&stream);
    // IHDR data: width, height, bit depth 8, colour type 2 (RGB), then compression, filter and
    // interlace methods 0.
    const std::string header = BigEndian32(width) + BigEndian32(height) + std::string{8, 2, 0, 0, 0};
    return "\x89PNG\r\n\x1A\n" + PngChunk("IHDR", header) + PngChunk("IDAT", compressed) + PngChunk("IEND", "");
}

std::string WithPngChunk(const std::string& png, const std::string& type, const std::string& data) {
    // find gives the type of the first IDAT; 4 back is its length field, where the new chunk is
    // inserted.
    const std::size_t pictureData = png.find("IDAT") - 4;
    return png.substr(0, pictureData) + PngChunk(type, data) + png.substr(pictureData);
}

std::string WithPngText(const std::string& png, const std::string& keyword, const std::string& text) {
    // tEXt holds the keyword, a NUL separator, then the text uncompressed.
    return WithPngChunk(png, "tEXt", keyword + '\0' + text);
}

std::string WithPngCompressedText(const std::string& png, const std::string& keyword, const std::string& text) {
    // compressBound sizes the buffer for the worst case; compress then sets size to the bytes
    // written, and the string is cut to that.
    uLongf size = ::compressBound(static_cast<uLong>(text.size()));
    std::string compressed(size, '\0');
    ::compress(reinterpret_cast<Bytef*>(compressed.data()), &size, Bytes(text), static_cast<uLong>(text.size()));
    compressed.resize(size);
    // After the keyword's NUL, the compression method: 0, deflate.
    return WithPngChunk(png, "zTXt", keyword + '\0' + '\0' + compressed);
}

std::vector<ExifTestItem> CameraItems(const std::string& dateTaken, const std::string& make,
                                      const std::string& model) {
    return {
        {"Exif.Photo.DateTimeOriginal", Exiv2::asciiString, dateTaken},
        {"Exif.Image.Make", Exiv2::asciiString, make},
        {"Exif.Image.Model", Exiv2::asciiString, model},
    };
}

std::map<std::string, std::string> ExifOf(const std::string& path) {
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path, false);
    image->readMetadata();
    std::map<std::string, std::string> items;
    // Keys are unique in the map, so when exiv2 reads a key more than once, the last item read is
    // the one kept.
    for (const Exiv2::Exifdatum& datum : image->exifData()) items[datum.key()] = datum.toString();
    return items;
}

}  // namespace pixtora::testing
