// Builds the nodes a publish builds for every entry of a log (entry node, single
// navigator, calendar and monthly navigator) for logs of 2,000 and 8,000 entries, and
// prints both times and their ratio. Growing no faster than n log n keeps the ratio
// at most 5.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/RatioReporter.h"
#include "bench/SyntheticLog.h"
#include "platform/MessageBox.h"
#include "site/SiteRenderer.h"
#include "store/XmlEntryDatabase.h"

namespace pixtora::bench {
namespace {

void BuildEveryEntrysNodes(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    XmlEntryDatabase database;
    database.LoadDatabase(WriteSyntheticLog(entries));
    Settings settings;
    settings.PixtoraURL = "http://example.org/photos/";
    settings.DateFormat = "%A, %d %B %Y %H:%M";
    for (auto _ : state) {
        SiteRenderer renderer;
        renderer.database = &database;
        renderer.SetSiteBase(&settings);
        const XmlDocument& log = database.document();
        for (const XmlNode& entry : log.selectNodes("log/entry").value_or(XmlNodeList())) {
            const CTime t = ParseDateTime(entry.attribute("date").value_or(""));
            benchmark::DoNotOptimize(renderer.CreateEntryNode("html", "index.html", entry));
            benchmark::DoNotOptimize(renderer.GetSingleNavigatorNode(t, "html", 6, log));
            benchmark::DoNotOptimize(renderer.GetCalendarNode(t, log, "index.html", "html"));
            benchmark::DoNotOptimize(renderer.GetMonthlyNavigatorNode(t, "index.html", 6, log));
        }
    }
    state.counters["entries/s"] = benchmark::Counter(static_cast<double>(entries) * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BuildEveryEntrysNodes)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pixtora::bench

int main(int argc, char** argv) {
    using namespace pixtora;
    SetMessageHandler([](const Message& message) { std::fprintf(stderr, "box: %s\n", message.text.c_str()); });
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("nodes of every entry, 2,000 and 8,000 entries", "BuildEveryEntrysNodes/2000/real_time",
                        "BuildEveryEntrysNodes/8000/real_time", 5);
    benchmark::Shutdown();
    return 0;
}
