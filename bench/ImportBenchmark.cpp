// The import of a 24-megapixel JPEG (6000 x 4000, with camera items and a position) into
// a 140 x 105 thumbnail and a 500-pixel-wide main image, once stored upright and once
// stored on its side with EXIF orientation 6, as a phone stores a portrait shot. Each
// peer does the same work on the same file at its best settings, in turn with ours:
// - ImageMagick's convert, one command making both images from one decoding at a
//   reduced scale (-define jpeg:size), both sides as whole processes;
// - Pillow (draft, then Lanczos resizes; bench/pillow_import.py), both sides timed
//   inside a process that keeps running, so neither pays for starting;
// - vipsthumbnail, one command for each image, both sides as whole processes;
// - djpeg -scale 1/8, which only decodes the photo at the scale the import reads it,
//   both sides as whole processes.
// Our import is single-threaded: beside Pillow and djpeg, single-threaded too, both sides
// run on one core; convert and vipsthumbnail use every core, as at their best.
// The quality of each image is its PSNR against a reference made from the whole photo
// decoded at full size and scaled with a Lanczos filter (the main image sharpened alike),
// beside the PSNR of the images the import makes from that whole decoding.
//
// Goals: import <= 1.6 x djpeg -scale 1/8, <= 1.0 x Pillow, <= 1.0 x the convert
// command, <= 1.0 x vipsthumbnail; peak memory <= 40 MB; at most 0.3 dB of PSNR lost
// to the reduced scale.

#include <Magick++.h>
#include <exiv2/exiv2.hpp>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchmarkMain.h"
#include "bench/OneCore.h"
#include "import/ImageImporter.h"
#include "import/ImageLibrary.h"
#include "import/ImageSizes.h"
#include "import/Photo.h"
#include "store/Settings.h"
#include "store/XmlEntryDatabase.h"
#include "tests/support/ResidentMemory.h"

extern char** environ;

namespace pixtora::bench {
namespace {

constexpr const char* kConvert = "/usr/bin/convert";
constexpr const char* kDjpeg = "/usr/bin/djpeg";
constexpr const char* kVipsThumbnail = "/usr/bin/vipsthumbnail";
constexpr const char* kPython = "/usr/bin/python3";

class FixedDate : public DateChooser {
public:
    CTime ChooseDate(const DateQuestion&) override { return 1136379600; }
};

// An importer with the default settings into a database folder (ending in "/").
class Importer {
public:
    explicit Importer(const std::string& folder) {
        settings_.DataBaseDirPath = folder;
        std::filesystem::create_directories(folder);
        database_.LoadDatabase(folder + "database.xml");
    }

    // Imports the photo; throws when no entry comes of it.
    LogEntry Import(const std::string& photo) {
        const std::optional<LogEntry> entry = importer_.ImportImage(photo, "photo.jpg");
        if (!entry) throw std::runtime_error("the import of " + photo + " failed");
        return *entry;
    }

    std::string InDatabase(const std::string& name) const { return settings_.DataBaseDirPath + name; }

    // Writes the two images the import makes of the photo as it makes them from the whole
    // photo decoded at full size (kept upright and uncompressed in uprightCopy, a TIFF):
    // the quality the import would give if it never decoded at a reduced scale.
    void ImportWholeDecoding(const std::string& photo, const std::string& uprightCopy, const std::string& thumbnail,
                             const std::string& main) {
        const Photo stored(photo);
        const Magick::Image* whole = stored.PixelsAtScale(1);
        if (whole == nullptr) throw std::runtime_error("cannot decode " + photo);
        Magick::Image copy(*whole);
        copy.strip();
        copy.compressType(Magick::NoCompression);
        copy.write(uprightCopy);
        importer_.MakeThumbnail(Photo(uprightCopy), thumbnail, ThumbnailHeight(settings_.ThumbImageWidth));
        importer_.SaveMainImageToFile(uprightCopy, main,
                                      MainImageHeight(settings_.ImageWidth, stored.GetWidth(), stored.GetHeight()));
    }

private:
    Settings settings_;
    XmlEntryDatabase database_;
    FixedDate chooser_;
    ImageImporter importer_{settings_, database_, chooser_};
};

// The most memory the import held, in megabytes (10^6 bytes): the high-water mark of
// this process's own program image, or of the copy of it that made the photo's images,
// whichever is higher (the copy counts the pages it shares with this process as its
// own). (The peak a parent reads with wait4 also counts the parent's memory, which a
// child shares until it runs its program.)
double PeakMegabytes() { return static_cast<double>(testing::PeakKiBWithChildren()) * 1024 / 1e6; }

// Imports the photo (first argument) into the database folder (second, ending in "/")
// and prints the process's peak memory.
void ImportTask(const std::vector<std::string>& arguments) {
    Importer(arguments.at(1)).Import(arguments.at(0));
    std::printf("%f\n", PeakMegabytes());
}

// Our import as a whole process; its peak memory is the one it reports itself.
Side ImportProcessSide(const testing::TempDir& scratch, const std::string& photo) {
    Command command = TaskCommand("import", {photo, scratch.folder() + "task-db/"});
    command.output = scratch.folder() + "task-peak.txt";
    return Side{"ours", [command, output = command.output] {
                    Sample sample = TimeCommand(command);
                    std::ifstream(output) >> sample.peakMegabytes;
                    return sample;
                }};
}

std::string Size(std::size_t width, std::size_t height) { return std::to_string(width) + "x" + std::to_string(height); }

// The picture imported: its size, and its name in the rows.
struct PictureSize {
    std::size_t width;
    std::size_t height;
    std::string name;
};

// A 24-megapixel picture, or a tiny one in a quick run.
PictureSize PictureSizeOfThisRun() {
    return QuickRun() ? PictureSize{600, 400, "a 0.24 MP JPEG"} : PictureSize{6000, 4000, "a 24 MP JPEG"};
}

// The picture, made with convert: a fractal landscape with sensor-like noise, saved at
// quality 90 (about 11 MB at 24 megapixels).
std::string MakePicture(const testing::TempDir& scratch, const PictureSize& size) {
    const std::string picture = scratch.folder() + "picture.jpg";
    TimeCommand(Command{{kConvert, "-seed", "1", "-size", Size(size.width / 4, size.height / 4), "plasma:fractal",
                         "-resize", Size(size.width, size.height) + "!", "-attenuate", "0.4", "+noise", "Gaussian",
                         "-quality", "90", picture},
                        {}});
    return picture;
}

// A copy of the picture with the items a camera writes and a position, written by exiv2;
// orientation, when not 0, is written too.
std::string CameraPhoto(const testing::TempDir& scratch, const std::string& picture, const std::string& name,
                        int orientation) {
    const std::string photo = scratch.folder() + name;
    std::filesystem::copy_file(picture, photo);
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(photo, false);
    image->readMetadata();
    Exiv2::ExifData& exif = image->exifData();
    exif["Exif.Image.Make"] = "Canon";
    exif["Exif.Image.Model"] = "Canon EOS 5D";
    exif["Exif.Photo.DateTimeOriginal"] = "2006:01:15 14:03:27";
    exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    exif["Exif.GPSInfo.GPSLatitude"] = Exiv2::URationalValue(Exiv2::URational(52, 1));
    exif["Exif.GPSInfo.GPSLongitudeRef"] = "E";
    exif["Exif.GPSInfo.GPSLongitude"] = Exiv2::URationalValue(Exiv2::URational(13, 1));
    if (orientation != 0) exif["Exif.Image.Orientation"] = static_cast<std::uint16_t>(orientation);
    image->writeMetadata();
    return photo;
}

// What the import makes of a photo, in the pixels of the upright photo and of its
// decoding at the scale the import reads it.
struct ImportGeometry {
    Rect crop;
    Magick::Geometry mainSize;
    // The decoded picture's pixels per pixel of the photo.
    double decodedScale = 1;
    // The decoded picture as stored, before it is turned upright.
    Magick::Geometry decodedStoredSize;
};

ImportGeometry GeometryOf(const std::string& path) {
    const Photo photo(path);
    ImportGeometry geometry;
    geometry.crop = ThumbnailCropRectangle(photo.GetWidth(), photo.GetHeight());
    geometry.mainSize = FittedSize(500, MainImageHeight(500, photo.GetWidth(), photo.GetHeight()), photo.GetWidth(),
                                   photo.GetHeight());
    const double scale = std::max(ScaleToCover(140, 105, geometry.crop.width, geometry.crop.height),
                                  ScaleToCover(static_cast<double>(geometry.mainSize.width()),
                                               static_cast<double>(geometry.mainSize.height()), photo.GetWidth(),
                                               photo.GetHeight()));
    const Magick::Image* decoded = photo.PixelsAtScale(scale);
    if (decoded == nullptr) throw std::runtime_error("cannot decode " + path);
    geometry.decodedScale = static_cast<double>(decoded->columns()) / photo.GetWidth();
    Magick::Image stored;
    stored.ping(path);
    const auto scaled = [&](std::size_t side) {
        return static_cast<std::size_t>(std::ceil(static_cast<double>(side) * geometry.decodedScale));
    };
    geometry.decodedStoredSize = Magick::Geometry(scaled(stored.columns()), scaled(stored.rows()));
    return geometry;
}

// convert making both images from one decoding at the import's scale.
Side ConvertSide(const testing::TempDir& scratch, const std::string& photo, const ImportGeometry& geometry) {
    const auto decoded = [&](std::int32_t side) { return std::lround(side * geometry.decodedScale); };
    const std::string crop = std::to_string(decoded(geometry.crop.width)) + "x" +
                             std::to_string(decoded(geometry.crop.height)) + "+" +
                             std::to_string(decoded(geometry.crop.x)) + "+" + std::to_string(decoded(geometry.crop.y));
    const Magick::Geometry& hint = geometry.decodedStoredSize;
    return CommandSide(
        "convert -define jpeg:size",
        Command{{kConvert, "-define", "jpeg:size=" + Size(hint.width(), hint.height()), photo, "-auto-orient", "(",
                 "+clone", "-crop", crop, "+repage", "-resize", "140x105!", "-strip", "-quality", "75", "-write",
                 scratch.folder() + "convert-thumb.jpg", "+delete", ")", "-units", "PixelsPerInch", "-density", "96x96",
                 "-scale", Size(geometry.mainSize.width(), geometry.mainSize.height()) + "!", "-sharpen", "1.0x0.6",
                 "-strip", "-quality", "40", scratch.folder() + "convert-main.jpg"},
                {}});
}

// vipsthumbnail making each image with one command.
Side VipsSide(const testing::TempDir& scratch, const std::string& photo, const ImportGeometry& geometry) {
    const std::string script =
        std::string(kVipsThumbnail) + " '" + photo + "' -s 140x105 -m centre -o '" + (scratch.folder() + "vips-thumb.jpg") +
        "[Q=75,strip]' && " + kVipsThumbnail + " '" + photo + "' -s " +
        Size(geometry.mainSize.width(), geometry.mainSize.height()) + " -o '" + (scratch.folder() + "vips-main.jpg") +
        "[Q=40,strip]'";
    return CommandSide("vipsthumbnail", Command{{"/bin/sh", "-c", script}, {}});
}

// bench/pillow_import.py kept running, asked for one import at a time.
class PillowImporter {
public:
    PillowImporter() {
        int requests[2];
        int answers[2];
        if (::pipe(requests) != 0 || ::pipe(answers) != 0) throw std::runtime_error("cannot make pipes for Pillow");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, requests[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, answers[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, requests[1]);
        posix_spawn_file_actions_addclose(&actions, answers[0]);
        std::vector<char*> arguments{const_cast<char*>(kPython), const_cast<char*>(PIXTORA_PILLOW_IMPORT), nullptr};
        const int error = ::posix_spawn(&child_, kPython, &actions, nullptr, arguments.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(requests[0]);
        ::close(answers[1]);
        if (error != 0) {
            ::close(requests[1]);
            ::close(answers[0]);
            throw std::runtime_error("cannot start " + std::string(kPython));
        }
        requests_ = ::fdopen(requests[1], "w");
        answers_ = ::fdopen(answers[0], "r");
    }
    // Ends the request stream, which ends the script, and waits for it.
    ~PillowImporter() {
        std::fclose(requests_);
        std::fclose(answers_);
        int status = 0;
        ::waitpid(child_, &status, 0);
    }
    PillowImporter(const PillowImporter&) = delete;
    PillowImporter& operator=(const PillowImporter&) = delete;

    // Has Pillow import the photo and returns the wall and CPU time it took.
    Sample Import(const std::string& photo, const std::string& thumbnail, const std::string& main) {
        std::fprintf(requests_, "%s\t%s\t%s\n", photo.c_str(), thumbnail.c_str(), main.c_str());
        std::fflush(requests_);
        Sample sample;
        if (std::fscanf(answers_, "%lf %lf", &sample.wallSeconds, &sample.cpuSeconds) != 2) {
            throw std::runtime_error("Pillow could not import " + photo);
        }
        return sample;
    }

private:
    pid_t child_ = 0;
    std::FILE* requests_ = nullptr;
    std::FILE* answers_ = nullptr;
};

// The PSNR in dB of an image file against a reference.
double Psnr(const std::string& path, const Magick::Image& reference) {
    return Magick::Image(path).compare(reference, Magick::PeakSignalToNoiseRatioMetric);
}

// The PSNR of one of the import's images and of the same image made from the whole
// photo decoded at full size, both against the reference; the decoding at a reduced
// scale may cost at most 0.3 dB.
std::string QualityText(const std::string& image, const std::string& path, const std::string& wholeDecodingPath,
                        const Magick::Image& reference) {
    constexpr double kMostLoss = 0.3;
    const double psnr = Psnr(path, reference);
    const double wholeDecodingPsnr = Psnr(wholeDecodingPath, reference);
    const double loss = wholeDecodingPsnr - psnr;
    char text[200];
    std::snprintf(text, sizeof text,
                  "%s %.2f dB, %.2f dB %s the whole decoding's %.2f dB (goal: at most %.1f below, %s)", image.c_str(),
                  psnr, std::abs(loss), loss > 0 ? "below" : "above", wholeDecodingPsnr, kMostLoss,
                  loss <= kMostLoss ? "under goal" : "OVER GOAL");
    return text;
}

// The quality of the import's two images against the whole photo decoded at full size,
// turned upright and scaled with a Lanczos filter (the main image sharpened alike),
// beside the quality of the images the import makes from that whole decoding.
void ReportQuality(Report& report, const std::string& label, const std::string& photo, const ImportGeometry& geometry,
                   const LogEntry& entry, Importer& importer, const testing::TempDir& scratch) {
    Magick::Image whole(photo);
    whole.autoOrient();
    whole.page(Magick::Geometry(0, 0, 0, 0));
    whole.filterType(Magick::LanczosFilter);

    Magick::Image thumbnailReference(whole);
    thumbnailReference.crop(Magick::Geometry(static_cast<std::size_t>(geometry.crop.width),
                                             static_cast<std::size_t>(geometry.crop.height), geometry.crop.x,
                                             geometry.crop.y));
    thumbnailReference.page(Magick::Geometry(0, 0, 0, 0));
    thumbnailReference.resize(Magick::Geometry("140x105!"));
    Magick::Image mainReference(whole);
    Magick::Geometry mainSize(geometry.mainSize);
    mainSize.aspect(true);
    mainReference.resize(mainSize);
    mainReference.sharpen(1.0, 0.6);

    const std::string wholeThumbnail = scratch.folder() + "whole-thumb.jpg";
    const std::string wholeMain = scratch.folder() + "whole-main.jpg";
    importer.ImportWholeDecoding(photo, scratch.folder() + "whole-upright.tif", wholeThumbnail, wholeMain);
    report.Note(label + ": PSNR against a full-size Lanczos reference: " +
                QualityText("thumbnail", importer.InDatabase(entry.thumbName), wholeThumbnail, thumbnailReference) +
                "; " + QualityText("main", importer.InDatabase(entry.imageName), wholeMain, mainReference));
}

void MeasurePhoto(Report& report, const testing::TempDir& scratch, PillowImporter& pillow, const std::string& label,
                  const std::string& photo) {
    const ImportGeometry geometry = GeometryOf(photo);
    const std::string database = scratch.folder() + "db/";
    Importer importer(database);
    const Side oursInProcess = CallSide("ours", [&] { importer.Import(photo); });
    const Side oursAsProcess = ImportProcessSide(scratch, photo);

    const std::string what = "import of " + label;
    const Comparison convert = Compare(oursAsProcess, ConvertSide(scratch, photo, geometry));
    report.Ratio(what + ", whole processes", convert, Figure::Wall, 1.0);
    // Our process also waits for its two images to reach the disk (fsync); convert does not.
    report.Ratio(what + ", whole processes", convert, Figure::Cpu, 1.0);
    report.Value(what + ", whole process", convert.measured, Figure::Memory, 40);
    const Side pillowSide{"Pillow draft + resize", [&] {
                              return pillow.Import(photo, scratch.folder() + "pillow-thumb.jpg",
                                                   scratch.folder() + "pillow-main.jpg");
                          }};
    report.Ratio(what + ", in one process", Compare(oursInProcess, pillowSide, Cores::One), Figure::Wall, 1.0);
    report.Ratio(what + ", whole processes", Compare(oursAsProcess, VipsSide(scratch, photo, geometry)), Figure::Wall,
                 1.0);
    const Side djpeg =
        CommandSide("djpeg -scale 1/8", Command{{kDjpeg, "-scale", "1/8", "-outfile", "/dev/null", photo}, {}});
    report.Ratio(what + ", whole processes", Compare(oursAsProcess, djpeg, Cores::One), Figure::Wall, 1.6);

    const LogEntry entry = importer.Import(photo);
    ReportQuality(report, what, photo, geometry, entry, importer, scratch);
}

void Run(Report& report, const testing::TempDir& scratch) {
    const PictureSize size = PictureSizeOfThisRun();
    const std::string picture = MakePicture(scratch, size);
    // Pillow is started on the one core that the comparisons with it run our side on.
    std::optional<PillowImporter> pillow;
    {
        const OneCore pinned;
        pillow.emplace();
    }
    MeasurePhoto(report, scratch, *pillow, size.name, CameraPhoto(scratch, picture, "photo.jpg", 0));
    MeasurePhoto(report, scratch, *pillow, size.name + " turned (orientation 6)",
                 CameraPhoto(scratch, picture, "portrait.jpg", 6));
}

}  // namespace
}  // namespace pixtora::bench

int main(int argc, char** argv) {
    using namespace pixtora::bench;
    return RunBenchmark(argc, argv, Benchmark{"import_benchmark", {{"import", ImportTask}}, Run});
}
