// The import of a 24-megapixel JPEG (6000 x 4000) into a 140 x 105 thumbnail and a
// 500-pixel-wide main image, as a whole process, beside ImageMagick's convert doing the
// same two jobs from the same file and beside djpeg decoding it at 1/8 scale.
//
// Goals: import <= 0.3 x the two convert commands; <= 2.5 x djpeg -scale 1/8; peak
// memory <= 150 MB.

#include <filesystem>
#include <string>

#include "bench/BenchmarkMain.h"
#include "import/ImageImporter.h"
#include "store/Settings.h"
#include "store/XmlEntryDatabase.h"

namespace pixtora::bench {
namespace {

constexpr const char* kConvert = "/usr/bin/convert";
constexpr const char* kDjpeg = "/usr/bin/djpeg";

class FixedDate : public DateChooser {
public:
    CTime ChooseDate(const std::string&) override { return 1136379600; }
};

// Imports the photo (first argument) into the database folder (second, ending in "/").
void ImportTask(const std::vector<std::string>& arguments) {
    Settings settings;
    settings.DataBaseDirPath = arguments.at(1);
    XmlEntryDatabase database;
    database.LoadDatabase(settings.DataBaseDirPath + "database.xml");
    FixedDate chooser;
    ImageImporter importer(settings, database, chooser);
    if (!importer.ImportImage(arguments.at(0), "photo.jpg")) throw std::runtime_error("the import failed");
}

// The 24-megapixel photo, made with convert: a fractal landscape with sensor-like noise,
// saved at quality 90 (about 11 MB).
std::string MakePhoto(const ScratchFolder& scratch) {
    const std::string photo = scratch / "photo.jpg";
    TimeCommand(Command{{kConvert, "-seed", "1", "-size", "1500x1000", "plasma:fractal", "-resize", "6000x4000!",
                         "-attenuate", "0.4", "+noise", "Gaussian", "-quality", "90", photo},
                        {}});
    return photo;
}

void Run(Report& report, const ScratchFolder& scratch) {
    const std::string photo = MakePhoto(scratch);
    const std::string database = scratch / "db/";
    std::filesystem::create_directories(database);
    const Side ours = TaskSide("ours", "import", {photo, database});

    const std::string convertScript = std::string(kConvert) + " '" + photo +
                                      "' -crop 4000x3000+1000+500 +repage -resize 140x105 '" +
                                      (scratch / "convert-thumb.jpg") + "' && " + kConvert + " '" + photo +
                                      "' -units PixelsPerInch -density 96x96 -scale 500x333 -sharpen 1.0x0.6 "
                                      "-quality 40 '" +
                                      (scratch / "convert-main.jpg") + "'";
    const Comparison convert = Compare(ours, CommandSide("two converts", Command{{"/bin/sh", "-c", convertScript}, {}}));
    report.Ratio("import of a 24 MP JPEG", convert, Figure::Wall, 0.3);
    report.Value("import of a 24 MP JPEG", convert.measured, Figure::Memory, 150);

    const Comparison djpeg = Compare(
        ours, CommandSide("djpeg -scale 1/8", Command{{kDjpeg, "-scale", "1/8", "-outfile", "/dev/null", photo}, {}}));
    report.Ratio("import of a 24 MP JPEG", djpeg, Figure::Wall, 2.5);
}

}  // namespace
}  // namespace pixtora::bench

int main(int argc, char** argv) {
    using namespace pixtora::bench;
    return RunBenchmark(argc, argv, Benchmark{"import_benchmark", {{"import", ImportTask}}, Run});
}
