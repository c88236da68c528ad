// Load, store, save (sort included) and the three queries of logs of 10,000 and 40,000
// entries. The save must grow no faster than n log n: 40,000 entries at most five times
// the cost of 10,000.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "bench/RatioReporter.h"
#include "platform/MessageBox.h"
#include "store/EntryElement.h"
#include "store/XmlEntryDatabase.h"

namespace pixtora {
namespace {

constexpr CTime kFirstEntry = 1136073600;  // 2006-01-01 00:00:00 UTC

LogEntry MakeEntry(int index) {
    LogEntry entry;
    entry.date = kFirstEntry + static_cast<CTime>(index) * 3600 * 7;
    entry.title = "Entry " + std::to_string(index);
    entry.caption = "A caption with <markup> & more for entry " + std::to_string(index);
    entry.cameraMake = "Make Model";
    entry.imageName = "2006/01/01/000000_photo.jpg";
    entry.thumbName = "2006/01/01/000000t_photo.jpg";
    entry.imageWidth = 500;
    entry.imageHeight = 375;
    entry.thumbWidth = 140;
    entry.thumbHeight = 105;
    return entry;
}

// A log of count entries in a folder of its own, oldest first, so that a save really
// sorts; written once per size.
std::string LogFile(int count) {
    const auto folder = std::filesystem::temp_directory_path() / ("pixtora-bench-log-" + std::to_string(count));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "database.xml").string();
    if (!std::filesystem::exists(path)) {
        XmlDocument document;
        XmlNode root = document.appendChild(document.createElement("log"));
        for (int i = 0; i < count; ++i) root.appendChild(BuildEntryElement(document, MakeEntry(i)));
        document.save(path);
    }
    return path;
}

XmlEntryDatabase LoadedLog(int count) {
    XmlEntryDatabase database;
    database.LoadDatabase(LogFile(count));
    return database;
}

void Load(benchmark::State& state) {
    const std::string path = LogFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        XmlEntryDatabase database;
        database.LoadDatabase(path);
    }
}

void StoreNewEntry(benchmark::State& state) {
    XmlEntryDatabase database = LoadedLog(static_cast<int>(state.range(0)));
    int index = 1000000;
    for (auto _ : state) database.StoreEntry(MakeEntry(index++));
}

void Save(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string path = LogFile(count);
    const std::string copy = path + ".copy.xml";
    for (auto _ : state) {
        state.PauseTiming();
        XmlEntryDatabase database;
        database.LoadDatabase(path);
        // A new oldest entry stored last: the save has to move it into place.
        database.StoreEntry(MakeEntry(-1));
        state.ResumeTiming();
        database.SaveDatabase(copy);
    }
}

void DayQuery(benchmark::State& state) {
    XmlEntryDatabase database = LoadedLog(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        LogEntryList entries;
        database.GetAllLogsForDay(kFirstEntry + 86400 * 30, entries);
        benchmark::DoNotOptimize(entries);
    }
}

void MonthQuery(benchmark::State& state) {
    XmlEntryDatabase database = LoadedLog(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DateList dates;
        database.GetAllActiveDates(kFirstEntry + 86400 * 30, dates);
        benchmark::DoNotOptimize(dates);
    }
}

void DependantFilesQuery(benchmark::State& state) {
    XmlEntryDatabase database = LoadedLog(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DependantFileList files;
        database.GetDependantFiles(0, files, 0);
        benchmark::DoNotOptimize(files);
    }
}

}  // namespace
}  // namespace pixtora

int main(int argc, char** argv) {
    using namespace pixtora;
    // Any box in a benchmark is a failure worth seeing, not a dialog to wait for.
    SetMessageHandler({});
    benchmark::RegisterBenchmark("Load", Load)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StoreNewEntry", StoreNewEntry)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Save", Save)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("DayQuery", DayQuery)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MonthQuery", MonthQuery)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DependantFiles", DependantFilesQuery)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool withinBudget = reporter.PrintRatio("Save (sort included), 10,000 and 40,000 entries", "Save/10000/iterations:3",
                                                  "Save/40000/iterations:3", 5.0);
    benchmark::Shutdown();
    return withinBudget ? 0 : 1;
}
