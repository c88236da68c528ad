// The log's load and save measured as whole processes beside xmllint doing the same
// work on the same file (parsing it; parsing and writing it), at 40,000 and 100,000
// entries; the save's growth from 10,000 to 40,000 entries; and the three queries and a
// store on a 40,000-entry log, for information. The work is single-threaded, as xmllint's
// is: each comparison runs both sides on one core.
//
// Goals: load <= 1.15 x xmllint --noout in time and <= 1.2 x in memory; load + save
// <= 1.5 x xmllint --output in time and in memory; a save of 40,000 entries <= 5 x one of
// 10,000 (growing no faster than n log n).

#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchmarkMain.h"
#include "bench/SyntheticLog.h"
#include "store/CalendarDate.h"
#include "store/DateTime.h"
#include "store/XmlEntryDatabase.h"

namespace pixtora::bench {
namespace {

constexpr const char* kXmllint = "/usr/bin/xmllint";
// A day of the synthetic logs, and its month, as the calendar pane asks for them.
constexpr CalendarDate kDayInsideLog{2019, 1, 15};

// The numbers of entries of the logs measured.
struct Sizes {
    // Each loaded and saved beside xmllint.
    std::vector<int> beside;
    // The save's growth from the smaller to the larger.
    int largerSave;
    int smallerSave;
    // The log the queries run on.
    int queried;
};

// The sizes of the goals, or tiny ones in a quick run.
Sizes SizesOfThisRun() {
    return QuickRun() ? Sizes{{400, 1000}, 400, 100, 400} : Sizes{{40000, 100000}, 40000, 10000, 40000};
}

// A log oldest first, so that its save really sorts; 4 hours apart, so that 100,000
// entries fit in the years a log can hold.
std::string LogOf(const testing::TempDir& scratch, int entries) {
    const std::string path = scratch.folder() + ("log-" + std::to_string(entries) + ".xml");
    WriteSyntheticLog(path, entries, LogOrder::OldestFirst, 4);
    return path;
}

LogEntry NewEntry(CTime date) {
    LogEntry entry;
    entry.date = date;
    entry.title = "A new entry";
    entry.caption = "Stored by the benchmark";
    entry.imageName = "2006/01/01/000000_photo.jpg";
    entry.thumbName = "2006/01/01/000000t_photo.jpg";
    entry.imageWidth = 500;
    entry.imageHeight = 375;
    entry.thumbWidth = 140;
    entry.thumbHeight = 105;
    return entry;
}

void LoadTask(const std::vector<std::string>& arguments) {
    XmlEntryDatabase database;
    database.LoadDatabase(arguments.at(0));
}

// Saves the loaded log to a file that does not exist yet, as xmllint's output is: a save
// over another log would first keep that one aside.
void SaveTask(const std::vector<std::string>& arguments) {
    std::filesystem::remove(arguments.at(1));
    XmlEntryDatabase database;
    database.LoadDatabase(arguments.at(0));
    database.SaveDatabase(arguments.at(1));
}

void CompareWithXmllint(Report& report, const testing::TempDir& scratch, int entries) {
    const std::string log = LogOf(scratch, entries);
    const std::string size = Thousands(entries) + " entries";

    const Comparison load = Compare(TaskSide("ours", "load", {log}),
                                    CommandSide("xmllint --noout", Command{{kXmllint, "--noout", log}, {}}),
                                    Cores::One);
    report.Ratio("load, " + size, load, Figure::Wall, 1.15);
    report.Ratio("load, " + size, load, Figure::Memory, 1.2);

    const std::string ours = scratch.folder() + "saved-by-us.xml";
    const std::string theirs = scratch.folder() + "saved-by-xmllint.xml";
    const Comparison save = Compare(TaskSide("ours", "save", {log, ours}),
                                    CommandSide("xmllint --output", Command{{kXmllint, "--output", theirs, log}, {}}),
                                    Cores::One);
    report.Ratio("load + save, " + size, save, Figure::Wall, 1.5);
    report.Ratio("load + save, " + size, save, Figure::Memory, 1.5);
}

// A save of the loaded log after a new oldest entry was stored last, which the sort has
// to move into place; the load and the store are not timed.
Side SaveSide(const testing::TempDir& scratch, int entries) {
    const std::string log = LogOf(scratch, entries);
    const std::string copy = scratch.folder() + ("saved-" + std::to_string(entries) + ".xml");
    return Side{Thousands(entries), [log, copy] {
                    XmlEntryDatabase database;
                    database.LoadDatabase(log);
                    database.StoreEntry(NewEntry(ParseDateTime("2000-01-01 00:00:00")));
                    std::filesystem::remove(copy);
                    return TimeCall([&] { database.SaveDatabase(copy); });
                }};
}

void ReportQueries(Report& report, const testing::TempDir& scratch, int entries) {
    XmlEntryDatabase database;
    database.LoadDatabase(LogOf(scratch, entries));
    const std::string size = Thousands(entries) + " entries";
    CTime stored = ParseDateTime("2021-01-01 00:00:00");
    report.Value("store a new entry, " + size,
                 Repeat(CallSide("ours", [&] { database.StoreEntry(NewEntry(stored += 60)); })), Figure::Wall);
    report.Value("entries of a day, " + size, Repeat(CallSide("ours", [&] {
                     LogEntryList found;
                     database.GetAllLogsForDay(kDayInsideLog, found);
                 })),
                 Figure::Wall);
    report.Value("active dates of a month, " + size, Repeat(CallSide("ours", [&] {
                     CalendarDateList days;
                     database.GetAllActiveDates(kDayInsideLog, days);
                 })),
                 Figure::Wall);
    report.Value("dependant files, " + size, Repeat(CallSide("ours", [&] {
                     DependantFileList files;
                     database.GetDependantFiles(0, files, 0);
                 })),
                 Figure::Wall);
}

void Run(Report& report, const testing::TempDir& scratch) {
    const Sizes sizes = SizesOfThisRun();
    for (const int entries : sizes.beside) CompareWithXmllint(report, scratch, entries);
    report.Ratio("save (sort included)",
                 Compare(SaveSide(scratch, sizes.largerSave), SaveSide(scratch, sizes.smallerSave), Cores::One),
                 Figure::Wall, 5.0);
    ReportQueries(report, scratch, sizes.queried);
}

}  // namespace
}  // namespace pixtora::bench

int main(int argc, char** argv) {
    using namespace pixtora::bench;
    return RunBenchmark(argc, argv, Benchmark{"database_benchmark", {{"load", LoadTask}, {"save", SaveTask}}, Run});
}
