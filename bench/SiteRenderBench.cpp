// The whole-site render with the sample theme, as a whole process, beside xsltproc
// transforming the same page documents with the same stylesheets (the floor of the
// transformation work), at 1,000 and 20,000 entries; the render's growth from 1,000 to
// 8,000 entries; and its peak memory at 20,000 entries. The render is single-threaded, as
// xsltproc is: each comparison runs both sides on one core.
//
// Goals: at most 1.25 x xsltproc in wall and in CPU time; 8,000 entries at most 9 x
// 1,000 (cost growing about linearly with the number of pages); peak memory at 20,000
// entries at most 150 MB.

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchmarkMain.h"
#include "bench/SyntheticLog.h"
#include "site/SiteRenderer.h"
#include "store/XmlEntryDatabase.h"

namespace pixtora::bench {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStylesheets[] = {"index.xsl", "daily.xsl", "weekly.xsl", "monthly.xsl", "single_page.xsl"};

// Renders the log (first argument) with the theme (third) into the output folder
// (second).
void RenderTask(const std::vector<std::string>& arguments) {
    XmlEntryDatabase database;
    database.LoadDatabase(arguments.at(0));
    Settings settings;
    settings.PixtoraURL = "http://example.org/photos/";
    settings.PixtoraTitle = "Benchmark photos";
    settings.PixtoraDescription = "A synthetic log";
    settings.DateFormat = "%A, %d %B %Y %H:%M";
    settings.DataBaseDirPath = fs::path(arguments.at(0)).parent_path().string() + "/";
    settings.OutputDirPath = arguments.at(1) + "/";
    settings.StyleSheetDirPath = arguments.at(2) + "/";
    fs::create_directories(settings.OutputDirPath);
    SiteRenderer renderer;
    renderer.database = &database;
    renderer.SetSiteBase(&settings);
    renderer.RenderAll();
}

// The sample theme with stylesheets that copy their page document, so that a render
// writes the documents the sample theme's stylesheets see.
std::string IdentityTheme(const testing::TempDir& scratch) {
    const fs::path theme = scratch.path() / "identity-theme";
    fs::create_directories(theme);
    fs::copy_file(fs::path(PIXTORA_SAMPLE_THEME) / "theme.xml", theme / "theme.xml");
    for (const char* name : kStylesheets) {
        std::ofstream(theme / name) << "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                       "<xsl:output method=\"xml\" encoding=\"UTF-8\"/><xsl:template match=\"/\">"
                                       "<xsl:copy-of select=\".\"/></xsl:template></xsl:stylesheet>";
    }
    return theme.string();
}

// The stylesheet of a page file, told by its name.
std::string StylesheetOf(const std::string& name) {
    if (name == "index.html") return "index.xsl";
    if (name.ends_with("-daily.html")) return "daily.xsl";
    if (name.size() > 7 && name[6] == '-') return "weekly.xsl";
    if (name.size() > 7 && name[6] == 'm') return "monthly.xsl";
    return "single_page.xsl";
}

// The command that has xsltproc transform every page document in the folder with its
// stylesheet: one process per stylesheet (xargs splits a list too long for one command
// line), writing the pages one after another into one file per stylesheet.
Command XsltprocCommand(const fs::path& documents, const fs::path& work) {
    std::map<std::string, std::ofstream> lists;
    for (const auto& file : fs::directory_iterator(documents)) {
        const std::string name = file.path().filename().string();
        if (!name.ends_with(".html")) continue;
        const std::string stylesheet = StylesheetOf(name);
        if (!lists.count(stylesheet)) lists[stylesheet].open(work / (stylesheet + ".files"));
        lists[stylesheet] << file.path().string() << "\n";
    }
    std::string script = "set -e";
    for (const auto& [stylesheet, list] : lists) {
        script += "; xargs -d '\\n' -a '" + (work / (stylesheet + ".files")).string() + "' xsltproc --nonet '" +
                  (fs::path(PIXTORA_SAMPLE_THEME) / stylesheet).string() + "' > '" +
                  (work / (stylesheet + ".out")).string() + "'";
    }
    return Command{{"/bin/sh", "-c", script}, {}};
}

std::string Log(const testing::TempDir& scratch, int entries) {
    const fs::path folder = scratch.path() / ("log-" + std::to_string(entries));
    fs::create_directories(folder);
    const std::string path = (folder / "database.xml").string();
    WriteSyntheticLog(path, entries);
    return path;
}

Side RenderSide(std::string label, const testing::TempDir& scratch, int entries, const std::string& log) {
    return TaskSide(std::move(label), "render",
                    {log, scratch.folder() + ("site-" + std::to_string(entries)), PIXTORA_SAMPLE_THEME});
}

// The numbers of entries of the logs rendered.
struct Sizes {
    // Each rendered beside xsltproc; the peak memory is that of the last.
    std::vector<int> beside;
    // The render's growth from the smaller to the larger.
    int larger;
    int smaller;
};

// The sizes of the goals, or tiny ones in a quick run.
Sizes SizesOfThisRun() { return QuickRun() ? Sizes{{20, 50}, 50, 20} : Sizes{{1000, 20000}, 8000, 1000}; }

void CompareWithXsltproc(Report& report, const testing::TempDir& scratch, const std::string& identityTheme,
                         int entries, bool withMemory) {
    const std::string log = Log(scratch, entries);
    const fs::path documents = scratch.path() / ("documents-" + std::to_string(entries));
    TimeCommand(TaskCommand("render", {log, documents.string(), identityTheme}));
    const fs::path work = scratch.path() / ("xsltproc-" + std::to_string(entries));
    fs::create_directories(work);

    const Comparison render = Compare(RenderSide("ours", scratch, entries, log),
                                      CommandSide("xsltproc", XsltprocCommand(documents, work)), Cores::One);
    const std::string what = "site, " + Thousands(entries) + " entries";
    report.Ratio(what, render, Figure::Wall, 1.25);
    report.Ratio(what, render, Figure::Cpu, 1.25);
    if (withMemory) report.Value(what, render.measured, Figure::Memory, 150);
}

void Run(Report& report, const testing::TempDir& scratch) {
    const Sizes sizes = SizesOfThisRun();
    const std::string identityTheme = IdentityTheme(scratch);
    for (const int entries : sizes.beside) {
        CompareWithXsltproc(report, scratch, identityTheme, entries, entries == sizes.beside.back());
    }
    const Side larger = RenderSide(Thousands(sizes.larger), scratch, sizes.larger, Log(scratch, sizes.larger));
    const Side smaller = RenderSide(Thousands(sizes.smaller), scratch, sizes.smaller, Log(scratch, sizes.smaller));
    const Comparison growth = Compare(larger, smaller, Cores::One);
    report.Ratio("site", growth, Figure::Wall, 9);
}

}  // namespace
}  // namespace pixtora::bench

int main(int argc, char** argv) {
    using namespace pixtora::bench;
    return RunBenchmark(argc, argv, Benchmark{"site_render_bench", {{"render", RenderTask}}, Run});
}
