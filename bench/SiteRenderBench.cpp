// Renders the whole site with the sample theme for synthetic logs of 1,000 and 8,000
// entries and prints pages per second and the ratio of the two times (budget 9: cost
// growing about linearly with the number of pages). As the floor of the transformation
// work, xsltproc then transforms the same page documents with the same stylesheets; our
// time divided by that floor has the goal 1.5. Last, the peak resident memory of a
// 10,000-entry render (budget 300 MB).

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "bench/SyntheticLog.h"
#include "platform/MessageBox.h"
#include "site/SiteRenderer.h"
#include "store/XmlEntryDatabase.h"

namespace pixtora::bench {
namespace {

namespace fs = std::filesystem;

// Keeps the time at which each rendering step was reported, to print where the time goes.
class StepTimes : public PublishProgress {
public:
    void AppendLogLine(const std::string& text) override {
        steps.emplace_back(text, std::chrono::steady_clock::now());
    }
    void SetProgress(int) override {}
    int Running() const override { return 1; }

    // Each step and its seconds, the last one up to now.
    std::string Summary() const {
        std::string summary;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const auto end = i + 1 < steps.size() ? steps[i + 1].second : std::chrono::steady_clock::now();
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, " %.2f s; ", std::chrono::duration<double>(end - steps[i].second).count());
            summary += steps[i].first + seconds;
        }
        return summary;
    }

    std::vector<std::pair<std::string, std::chrono::steady_clock::time_point>> steps;
};

// A log, a theme folder and an output folder for one size of log.
struct Site {
    explicit Site(int entries, const fs::path& theme) {
        const std::string log = WriteSyntheticLog(entries);
        folder = fs::path(log).parent_path();
        database.LoadDatabase(log);
        settings.PixtoraURL = "http://example.org/photos/";
        settings.PixtoraTitle = "Benchmark photos";
        settings.PixtoraDescription = "A synthetic log";
        settings.DateFormat = "%A, %d %B %Y %H:%M";
        settings.DataBaseDirPath = folder.string() + "/";
        settings.StyleSheetDirPath = theme.string() + "/";
        settings.OutputDirPath = (folder / "out").string() + "/";
        fs::create_directories(settings.OutputDirPath);
    }

    // Renders the whole site once; returns the number of pages made.
    std::size_t Render() {
        SiteRenderer renderer;
        renderer.database = &database;
        renderer.SetSiteBase(&settings);
        StepTimes times;
        renderer.dialog = &times;
        renderer.RenderAll();
        lastSteps = times.Summary();
        lastPages = 0;
        for (const UploadItem& item : renderer.uploads) {
            if (item.localPath.ends_with(".html")) ++lastPages;
        }
        return lastPages;
    }

    fs::path folder;
    // Where the time of the last render went, and how many pages it made.
    std::string lastSteps;
    std::size_t lastPages = 0;
    XmlEntryDatabase database;
    Settings settings;
};

fs::path SampleTheme() { return PIXTORA_SAMPLE_THEME; }

std::map<int, std::unique_ptr<Site>>& Sites() {
    static std::map<int, std::unique_ptr<Site>> sites;
    return sites;
}

Site& SiteOf(int entries) {
    auto& site = Sites()[entries];
    if (!site) site = std::make_unique<Site>(entries, SampleTheme());
    return *site;
}

void RenderSite(benchmark::State& state) {
    Site& site = SiteOf(static_cast<int>(state.range(0)));
    for (auto _ : state) site.Render();
}
// The median of three renders, since other work on the machine shows in single runs.
BENCHMARK(RenderSite)
    ->Arg(1000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The same site rendered with stylesheets that copy their page document, so the output
// folder holds the documents the sample theme's stylesheets see.
fs::path WritePageDocuments(int entries) {
    const fs::path theme = SiteOf(entries).folder / "identity-theme";
    fs::create_directories(theme);
    fs::copy_file(SampleTheme() / "theme.xml", theme / "theme.xml", fs::copy_options::overwrite_existing);
    for (const char* name : {"index.xsl", "daily.xsl", "weekly.xsl", "monthly.xsl", "single_page.xsl"}) {
        std::ofstream(theme / name) << "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                       "<xsl:output method=\"xml\" encoding=\"UTF-8\"/><xsl:template match=\"/\">"
                                       "<xsl:copy-of select=\".\"/></xsl:template></xsl:stylesheet>";
    }
    Site identity(entries, theme);
    identity.settings.OutputDirPath = (SiteOf(entries).folder / "documents").string() + "/";
    fs::create_directories(identity.settings.OutputDirPath);
    identity.Render();
    return identity.settings.OutputDirPath;
}

// The stylesheet of a page file, told by its name.
std::string StylesheetOf(const std::string& name) {
    if (name == "index.html") return "index.xsl";
    if (name.ends_with("-daily.html")) return "daily.xsl";
    if (name.size() > 7 && name[6] == '-') return "weekly.xsl";
    if (name.size() > 7 && name[6] == 'm') return "monthly.xsl";
    return "single_page.xsl";
}

// Seconds xsltproc takes to transform every page document with its stylesheet, one
// process per stylesheet (xargs splits the file list when it is too long for one
// command), writing the pages one after another into a file.
double XsltprocSeconds(const fs::path& documents) {
    const fs::path work = documents.parent_path().parent_path() / "xsltproc";
    fs::create_directories(work);
    std::map<std::string, std::ofstream> lists;
    for (const auto& file : fs::directory_iterator(documents)) {
        const std::string name = file.path().filename().string();
        if (!name.ends_with(".html")) continue;
        const std::string stylesheet = StylesheetOf(name);
        if (!lists.count(stylesheet)) lists[stylesheet].open(work / (stylesheet + ".files"));
        lists[stylesheet] << file.path().string() << "\n";
    }
    for (auto& [stylesheet, list] : lists) list.close();
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [stylesheet, list] : lists) {
        const std::string command = "xargs -d '\\n' -a '" + (work / (stylesheet + ".files")).string() +
                                    "' xsltproc --nonet '" + (SampleTheme() / stylesheet).string() + "' > '" +
                                    (work / (stylesheet + ".out")).string() + "'";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "xsltproc failed for %s\n", stylesheet.c_str());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace
}  // namespace pixtora::bench

int main(int argc, char** argv) {
    using namespace pixtora;
    using namespace pixtora::bench;
    SetMessageHandler([](const Message& message) { std::fprintf(stderr, "box: %s\n", message.text.c_str()); });
    // A filtered run (for example under a profiler) measures the renders alone.
    bool filtered = false;
    for (int i = 1; i < argc; ++i) filtered = filtered || std::string(argv[i]).starts_with("--benchmark_filter");
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    if (filtered) {
        for (auto& [entries, site] : Sites()) std::filesystem::remove_all(site->folder);
        return 0;
    }
    const std::string smallRun = "RenderSite/1000/iterations:1/repeats:3/real_time_median";
    const std::string largeRun = "RenderSite/8000/iterations:1/repeats:3/real_time_median";
    reporter.PrintRatio("whole site, 1,000 and 8,000 entries", smallRun, largeRun, 9);
    const double small = reporter.Nanoseconds(smallRun) / 1e9;
    const double large = reporter.Nanoseconds(largeRun) / 1e9;
    std::printf("pages per second: %.0f with 1,000 entries, %.0f with 8,000 entries\n",
                static_cast<double>(SiteOf(1000).lastPages) / small, static_cast<double>(SiteOf(8000).lastPages) / large);
    std::printf("steps of the last 8,000-entry render: %s\n", SiteOf(8000).lastSteps.c_str());
    for (const auto& [entries, seconds] : {std::pair{1000, small}, std::pair{8000, large}}) {
        const double floor = XsltprocSeconds(WritePageDocuments(entries));
        std::printf("xsltproc on the same page documents, %d entries: %.2f s; ours / xsltproc %.2f (goal 1.5)\n",
                    entries, floor, floor > 0 ? seconds / floor : 0.0);
    }

    {
        Site largest(10000, SampleTheme());
        largest.Render();
        std::filesystem::remove_all(largest.folder);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory up to a 10,000-entry render: %.0f MB (budget 300 MB)\n",
                static_cast<double>(usage.ru_maxrss) / 1024.0);

    for (auto& [entries, site] : Sites()) std::filesystem::remove_all(site->folder);
    benchmark::Shutdown();
    return 0;
}
