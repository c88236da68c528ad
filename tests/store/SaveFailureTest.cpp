// A save that fails midway loses no entry: the sort changes the log only once its new
// order is complete, and a file that cannot be written whole leaves the old one as it
// was.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/store/DatabaseFixture.h"
#include "tests/support/FailingXmlAllocation.h"

namespace pixtora::testing {
namespace {

using SaveFailureTest = DatabaseTest;

// An entry element with this key, title and caption, in a form the sort rebuilds.
std::string Entry(const std::string& key, const std::string& title, const std::string& caption) {
    return "<entry date=\"" + key + "\">\n  <caption><![CDATA[" + caption + "]]></caption><title>" + title +
           "</title><cameramake>M</cameramake><author>A</author><image><src type=\"default\" name=\"" + title +
           ".jpg\"/></image></entry>\n";
}

// A log in an encoding of its own, in no order, with entries the sort rebuilds and
// characters the encoding cannot hold.
const std::string kLog = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<log>\n" +
                         Entry("2006-01-05 10:00:00", "caf\xE9", "5 \xE9") +
                         Entry("2006-03-01 10:00:00", "b", "]]]]><![CDATA[> &#x4E2D;") +
                         Entry("2006-02-10 10:00:00", "&#8364;", "") + "</log>";

// The entries of a log file as "date|title|caption", sorted; nothing when it is not XML.
std::optional<std::vector<std::string>> EntriesIn(const std::string& path) {
    XmlDocument document;
    if (!document.load(path)) return std::nullopt;
    const std::optional<XmlNodeList> nodes = document.selectNodes("log/entry");
    if (!nodes) return std::nullopt;
    std::vector<std::string> entries;
    for (const XmlNode& entry : *nodes) {
        entries.push_back(entry.attribute("date").value_or("-") + "|" + entry.childElement("title").text() + "|" +
                          entry.childElement("caption").text());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// libxml2 runs out of memory at each point of the sort in turn: every time the log
// still holds every entry, whole, and the save after it writes them all.
TEST_F(SaveFailureTest, ASortThatFailsAnywhereDropsNoEntry) {
    WriteFile(path(), kLog);
    const std::optional<std::vector<std::string>> stored = EntriesIn(path());
    ASSERT_TRUE(stored && stored->size() == 3u);
    std::optional<XmlEntryDatabase> log;
    LogEntry added = DatabaseTest::Entry("2006-02-12 10:00:00", "\xE2\x82\xAC 5");
    added.caption = "\xE2\x82\xAC 5 ]]> \xE4\xB8\xAD";
    const auto load = [&] {
        log.emplace().LoadDatabase(path());
        log->StoreEntry(added);
    };
    const auto sort = [&] { log->SortBackingXml(); };
    const auto save = [&] { log->SaveDatabase(path()); };

    const std::optional<std::size_t> allocations = RunWithFailingXmlAllocation(0, load, sort, save);
    ASSERT_TRUE(allocations.has_value());
    const std::optional<std::vector<std::string>> entries = EntriesIn(path());
    ASSERT_TRUE(entries && entries->size() == 4u);
    for (std::size_t failing = 1; failing <= *allocations; ++failing) {
        SCOPED_TRACE("allocation " + std::to_string(failing) + " of " + std::to_string(*allocations) + " fails");
        WriteFile(path(), kLog);
        // Where libxml2 itself does not survive the failure, the child ends before the
        // save, and the old file stays.
        const bool saved = RunWithFailingXmlAllocation(failing, load, sort, save).has_value();
        EXPECT_EQ(EntriesIn(path()), saved ? entries : stored);
    }
}

// A file size limit stops the writing midway: the old file stays whole and nothing of
// the new one is left beside it.
TEST_F(SaveFailureTest, ASaveThatCannotWriteTheWholeFileKeepsTheOldOne) {
    WriteFile(path(), kLog);
    const auto load = [&] {
        database.LoadDatabase(path());
        for (int day = 1; day <= 28; ++day) {
            database.StoreEntry(DatabaseTest::Entry("2007-02-" + std::string(day < 10 ? "0" : "") +
                                                        std::to_string(day) + " 10:00:00",
                                                    std::string(100, 't')));
        }
        const rlimit limit{2000, 2000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);
    };
    ASSERT_TRUE(RunWithFailingXmlAllocation(0, load, [&] {
                    database.SaveDatabase(path());
                    // The box the user sees, as an exit status the test can read.
                    if (boxes.messages() != std::vector<Message>{{"SaveDatabase() Exception occurred", "Error"}}) {
                        std::_Exit(EXIT_FAILURE);
                    }
                }).has_value());
    EXPECT_EQ(ReadFile(path()), kLog);
    std::vector<std::string> files;
    for (const auto& file : std::filesystem::directory_iterator(dir.path())) files.push_back(file.path().filename());
    EXPECT_EQ(files, std::vector<std::string>{"database.xml"});
}

}  // namespace
}  // namespace pixtora::testing
