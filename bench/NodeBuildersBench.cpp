// Builds the nodes a publish builds for every entry of a log (entry node, single
// navigator, calendar and monthly navigator) for logs of 2,000 and 8,000 entries, both on
// one core (the work is single-threaded).
//
// Goal: 8,000 entries at most 5 x 2,000 (growing no faster than n log n).

#include <string>

#include "bench/BenchmarkMain.h"
#include "bench/SyntheticLog.h"
#include "site/SiteRenderer.h"
#include "store/XmlEntryDatabase.h"

namespace pixtora::bench {
namespace {

void BuildEveryEntrysNodes(XmlEntryDatabase& database) {
    Settings settings;
    settings.PixtoraURL = "http://example.org/photos/";
    settings.DateFormat = "%A, %d %B %Y %H:%M";
    SiteRenderer renderer;
    renderer.database = &database;
    renderer.SetSiteBase(&settings);
    const XmlDocument& log = database.document();
    for (const XmlNode& entry : log.selectNodes("log/entry").value_or(XmlNodeList())) {
        const CTime t = ParseDateTime(entry.attribute("date").value_or(""));
        renderer.CreateEntryNode("html", "index.html", entry);
        renderer.GetSingleNavigatorNode(t, "html", 6, log);
        renderer.GetCalendarNode(t, log, "index.html", "html");
        renderer.GetMonthlyNavigatorNode(t, "index.html", 6, log);
    }
}

Side BuildSide(const testing::TempDir& scratch, XmlEntryDatabase& database, int entries) {
    const std::string path = scratch.folder() + ("log-" + std::to_string(entries) + ".xml");
    WriteSyntheticLog(path, entries);
    database.LoadDatabase(path);
    return CallSide(Thousands(entries), [&database] { BuildEveryEntrysNodes(database); });
}

void Run(Report& report, const testing::TempDir& scratch) {
    // The sizes of the goal, or tiny ones in a quick run.
    const int larger = QuickRun() ? 80 : 8000;
    const int smaller = QuickRun() ? 20 : 2000;
    XmlEntryDatabase small;
    XmlEntryDatabase large;
    report.Ratio("nodes of every entry",
                 Compare(BuildSide(scratch, large, larger), BuildSide(scratch, small, smaller), Cores::One),
                 Figure::Wall, 5);
}

}  // namespace
}  // namespace pixtora::bench

int main(int argc, char** argv) {
    using namespace pixtora::bench;
    return RunBenchmark(argc, argv, Benchmark{"node_builders_bench", {}, Run});
}
