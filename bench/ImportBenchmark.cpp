// The import of a 24-megapixel JPEG (6000 x 4000) into a 140 x 105 thumbnail and a
// 500-pixel-wide main image, measured in one run beside ImageMagick's convert doing the
// same two jobs from the same file and djpeg decoding it at 1/8 scale. Prints our time
// divided by each of theirs; the peak resident memory is the import's counter.
//
// Goals: import <= 0.3 x the two convert commands; <= 2.5 x djpeg -scale 1/8;
// peak resident memory <= 150 MB.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "import/ImageImporter.h"
#include "bench/RatioReporter.h"
#include "platform/MessageBox.h"
#include "store/Settings.h"
#include "store/XmlEntryDatabase.h"

extern char** environ;

namespace pixtora {
namespace {

constexpr const char* kConvert = "/usr/bin/convert";
constexpr const char* kDjpeg = "/usr/bin/djpeg";

// Runs a program with its arguments, without a shell; true when it exits with 0.
bool Run(const std::vector<std::string>& command) {
    std::vector<char*> arguments;
    for (const std::string& argument : command) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, arguments[0], nullptr, nullptr, arguments.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A folder of its own holding the 24-megapixel photo, made once with convert: a
// fractal landscape with sensor-like noise, saved at quality 90 (about 11 MB).
class PhotoFolder {
public:
    PhotoFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pixtora-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        folder_ = pattern + "/";
        std::filesystem::create_directories(folder_ + "db");
        made_ = Run({kConvert, "-seed", "1", "-size", "1500x1000", "plasma:fractal", "-resize", "6000x4000!",
                     "-attenuate", "0.4", "+noise", "Gaussian", "-quality", "90", photo()});
    }
    ~PhotoFolder() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

    bool made() const { return made_; }
    std::string photo() const { return folder_ + "photo.jpg"; }
    std::string path(const std::string& name) const { return folder_ + name; }

private:
    std::string folder_;
    bool made_ = false;
};

const PhotoFolder& Folder() {
    static const PhotoFolder folder;
    return folder;
}

class FixedDate : public DateChooser {
public:
    CTime ChooseDate(const std::string&) override { return 1136379600; }
};

void ImportImage(benchmark::State& state) {
    if (!Folder().made()) return state.SkipWithError("convert could not make the photo");
    Settings settings;
    settings.DataBaseDirPath = Folder().path("db/");
    XmlEntryDatabase database;
    database.LoadDatabase(settings.DataBaseDirPath + "database.xml");
    FixedDate chooser;
    ImageImporter importer(settings, database, chooser);
    for (auto _ : state) {
        benchmark::DoNotOptimize(importer.ImportImage(Folder().photo(), "photo.jpg"));
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void ConvertCommands(benchmark::State& state) {
    if (!Folder().made()) return state.SkipWithError("convert could not make the photo");
    for (auto _ : state) {
        const bool thumbnail = Run({kConvert, Folder().photo(), "-crop", "4000x3000+1000+500", "+repage", "-resize",
                                    "140x105", Folder().path("convert-thumb.jpg")});
        const bool main = Run({kConvert, Folder().photo(), "-units", "PixelsPerInch", "-density", "96x96", "-scale",
                               "500x333", "-sharpen", "1.0x0.6", "-quality", "40", Folder().path("convert-main.jpg")});
        if (!thumbnail || !main) return state.SkipWithError("convert failed");
    }
}

void DjpegScaleEighth(benchmark::State& state) {
    if (!Folder().made()) return state.SkipWithError("convert could not make the photo");
    for (auto _ : state) {
        if (!Run({kDjpeg, "-scale", "1/8", "-outfile", "/dev/null", Folder().photo()})) {
            return state.SkipWithError("djpeg failed");
        }
    }
}

}  // namespace
}  // namespace pixtora

int main(int argc, char** argv) {
    using namespace pixtora;
    // Any box in a benchmark is a failure worth seeing, not a dialog to wait for.
    SetMessageHandler({});
    const struct {
        const char* name;
        void (*function)(benchmark::State&);
        int iterations;
    } runs[] = {{"ImportImage", ImportImage, 10}, {"ConvertCommands", ConvertCommands, 3},
                {"DjpegScaleEighth", DjpegScaleEighth, 10}};
    for (const auto& run : runs) {
        benchmark::RegisterBenchmark(run.name, run.function)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(run.iterations);
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string ours = "ImportImage/iterations:10/real_time";
    const bool againstConvert = reporter.PrintRatio("Two convert commands, our import",
                                                    "ConvertCommands/iterations:3/real_time", ours, 0.3);
    const bool againstDjpeg =
        reporter.PrintRatio("djpeg -scale 1/8, our import", "DjpegScaleEighth/iterations:10/real_time", ours, 2.5);
    benchmark::Shutdown();
    return againstConvert && againstDjpeg ? 0 : 1;
}
