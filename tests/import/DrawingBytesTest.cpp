// What the image decoder is handed of a photo: what draws its picture, its metadata
// relabelled as parts that decoders pass over, the same picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "import/DrawingBytes.h"
#include "import/JpegSegments.h"
#include "tests/import/TestPhotos.h"

namespace pixtora {
namespace {

using testing::Encode;
using testing::GradientPhoto;

std::string Pared(std::string bytes, const std::string& format) {
    bytes.resize(KeepOnlyDrawing(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), format));
    return bytes;
}

// The picture the image library decodes of the bytes, as 8-bit RGB.
std::string Pixels(const std::string& bytes, const std::string& format) {
    Magick::Image image;
    image.read(Magick::Blob(bytes.data(), bytes.size()), format);
    Magick::Blob rgb;
    image.write(&rgb, "RGB");
    return std::string(static_cast<const char*>(rgb.data()), rgb.length());
}

std::string SegmentBytes(unsigned char marker, const std::string& content) {
    const std::size_t length = content.size() + 2;
    return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8), static_cast<char>(length)} +
           content;
}

// Each marker of the JPEG with the name its content starts with, "E2 ICC_PROFILE".
std::vector<std::string> Markers(const std::string& jpeg) {
    std::vector<std::string> markers;
    ForEachJpegSegment(jpeg, [&](const JpegSegment& segment) {
        char code[3];
        std::snprintf(code, sizeof code, "%02X", segment.marker);
        const std::string_view name = segment.content.substr(0, std::min<std::size_t>(11, segment.content.find('\0')));
        markers.push_back(code + (name.empty() ? "" : " " + std::string(name)));
        return true;
    });
    return markers;
}

bool Has(const std::vector<std::string>& markers, const std::string& marker) {
    return std::find(markers.begin(), markers.end(), marker) != markers.end();
}

TEST(DrawingBytes, JpegKeepsTheSegmentsThatDrawAndTheColourProfile) {
    const std::string plain = Encode(GradientPhoto(64, 48), "JPEG");
    const std::string tagged = testing::WithExif(plain, testing::CameraItems("2006:01:15 14:03:27", "Canon", "X"));
    // After the start of image: an XMP packet, a comment, IPTC data, a colour profile,
    // Adobe's colour transform and a maker's segment.
    const std::string extras = SegmentBytes(0xE1, std::string("http://ns.adobe.com/xap/1.0/\0<x/>", 34)) +
                               SegmentBytes(0xFE, "a comment") + SegmentBytes(0xED, "Photoshop 3.0") +
                               SegmentBytes(0xE2, std::string("ICC_PROFILE\0\1\1profile", 21)) +
                               SegmentBytes(0xEE, "Adobe\0\144\0\0\0\0\1") + SegmentBytes(0xEF, "maker");
    const std::string photo = tagged.substr(0, 2) + extras + tagged.substr(2) + "trailing data of a phone";

    const std::string pared = Pared(photo, "JPEG");

    const std::vector<std::string> markers = Markers(pared);
    EXPECT_TRUE(Has(markers, "E0 JFIF")) << ::testing::PrintToString(markers);
    EXPECT_TRUE(Has(markers, "E2 ICC_PROFILE"));
    EXPECT_TRUE(Has(markers, "EE Adobe"));
    for (const char* marker : {"E1", "ED", "EF", "FE"}) {
        EXPECT_TRUE(std::none_of(markers.begin(), markers.end(),
                                 [&](const std::string& m) { return m.rfind(marker, 0) == 0; }))
            << marker << " in " << ::testing::PrintToString(markers);
    }
    EXPECT_TRUE(Has(markers, "DC Exif"));
    EXPECT_TRUE(Has(markers, "DC Photoshop 3"));
    EXPECT_EQ(markers.back(), "D9");
    EXPECT_TRUE(pared.ends_with("\xFF\xD9"));
    EXPECT_EQ(Pixels(pared, "JPEG"), Pixels(plain, "JPEG"));
}

TEST(DrawingBytes, PngKeepsItsPictureAndColoursWithoutTextOrExif) {
    const std::string plain = Encode(GradientPhoto(64, 48), "PNG");
    std::string photo = testing::WithPngText(plain, "Comment", "text");
    photo = testing::WithPngCompressedText(photo, "Raw profile type exif", std::string(1000, '0'));
    photo = testing::WithPngChunk(photo, "iTXt", std::string("XML:com.adobe.xmp\0\0\0\0\0<x/>", 27));
    photo = testing::WithPngChunk(photo, "eXIf", "MM\0*");
    photo += "after the end";

    const std::string pared = Pared(photo, "PNG");

    for (const char* type : {"tEXt", "zTXt", "iTXt", "eXIf", "after the end"}) {
        EXPECT_EQ(pared.find(type), std::string::npos) << type;
    }
    // The gamma the library wrote.
    ASSERT_NE(plain.find("gAMA"), std::string::npos);
    EXPECT_NE(pared.find("gAMA"), std::string::npos);
    EXPECT_TRUE(pared.ends_with(plain.substr(plain.size() - 12)));
    EXPECT_EQ(Pixels(pared, "PNG"), Pixels(plain, "PNG"));
}

TEST(DrawingBytes, GifKeepsItsFirstPictureWithoutCommentsOrApplicationBlocks) {
    std::vector<Magick::Image> frames{GradientPhoto(32, 24), Magick::Image(Magick::Geometry(32, 24), "blue")};
    for (Magick::Image& frame : frames) {
        frame.magick("GIF");
        frame.comment("a comment");
        frame.animationDelay(10);
    }
    Magick::Blob animation;
    Magick::writeImages(frames.begin(), frames.end(), &animation);
    const std::string photo(static_cast<const char*>(animation.data()), animation.length());
    ASSERT_NE(photo.find("NETSCAPE2.0"), std::string::npos);
    ASSERT_NE(photo.find("a comment"), std::string::npos);

    const std::string pared = Pared(photo, "GIF");

    // The loop count's block, labelled 0xFF as an application's before.
    ASSERT_NE(pared.find("NETSCAPE2.0"), std::string::npos);
    EXPECT_NE(pared[pared.find("NETSCAPE2.0") - 2], '\xFF');
    std::vector<Magick::Image> read;
    Magick::readImages(&read, Magick::Blob(pared.data(), pared.size()));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read.front().comment(), "");
    EXPECT_EQ(Pixels(pared, "GIF"), Pixels(photo, "GIF"));
}

// A chunk of 2 GiB in a file of a few hundred bytes had the decoder take that memory
// and fill it, for seconds, before it found the file cut short.
TEST(DrawingBytes, PngIsCutBeforeAChunkThatRunsPastTheEnd) {
    const std::string png = Encode(GradientPhoto(16, 16), "PNG");
    const std::size_t end = png.size() - 12;
    ASSERT_EQ(png.substr(end + 4, 4), "IEND");
    const std::string cut = png.substr(0, end) + std::string("\x7F\xFF\xFF\xF0tEXtcut short", 17);
    EXPECT_EQ(Pared(cut, "PNG").size(), end);
}

TEST(DrawingBytes, BytesThatBreakTheStructureAreLeftForTheDecoder) {
    const std::string jpeg = Encode(GradientPhoto(16, 16), "JPEG");
    const std::string png = Encode(GradientPhoto(16, 16), "PNG");
    const struct {
        const char* name;
        std::string bytes;
        std::string format;
    } cases[] = {
        {"png cut in its picture data", png.substr(0, png.find("IDAT") + 20), "PNG"},
        {"jpeg cut in its data", jpeg.substr(0, jpeg.size() - 20), "JPEG"},
        {"gif of a screen only", Encode(GradientPhoto(4, 4), "GIF").substr(0, 13), "GIF"},
        {"tiff", Encode(GradientPhoto(4, 4), "TIFF"), "TIFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Pared(c.bytes, c.format).ends_with(c.bytes.substr(c.bytes.size() - 8)));
    }
}

}  // namespace
}  // namespace pixtora
