// Hostile database.xml files go through load, store, sort and save without a crash,
// and whatever could be read is still in the log afterwards.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "platform/xml/Utf8.h"
#include "tests/store/DatabaseFixture.h"
#include "tests/support/Watchdog.h"

namespace pixtora {
namespace {

using testing::DatabaseTest;
using testing::FinishWithin;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;
using HostileDatabaseTest = DatabaseTest;

std::string ManyEntriesWithOneKey(int count) {
    std::string text = "<log>";
    for (int i = 0; i < count; ++i) {
        text += "<entry date=\"2006-01-05 10:00:00\"><caption/><title>" + std::to_string(i) +
                "</title><cameramake/><author/></entry>";
    }
    return text + "</log>";
}

struct HostileCase {
    const char* name;
    std::string file;
    // The entries of the saved file as "date|title", in document order: what could be
    // read, and the entry stored on top.
    std::vector<std::string> saved;
    // Whether the file could not be read and was kept aside whole.
    bool keptAside;
};

// The entries of an XML file, wherever they stand, as "date|title".
std::vector<std::string> EntriesIn(const std::string& path) {
    XmlDocument document;
    if (!document.load(path)) return {"not XML"};
    const std::optional<XmlNodeList> nodes = document.selectNodes("//entry");
    if (!nodes) return {"no query"};
    std::vector<std::string> entries;
    for (const XmlNode& entry : *nodes) {
        const std::optional<XmlNode> title = entry.selectSingleNode("title");
        entries.push_back(entry.attribute("date").value_or("-") + "|" + (title && *title ? title->text() : "-"));
    }
    return entries;
}

// The one file kept beside path, or the empty text when there is none or more than one.
std::string KeptBeside(const std::string& path) {
    std::vector<std::filesystem::path> kept;
    for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
        if (file.path().string().starts_with(path + ".")) kept.push_back(file.path());
    }
    return kept.size() == 1 ? ReadFile(kept[0]) : std::string();
}

TEST_F(HostileDatabaseTest, SurvivesLoadStoreSortAndSave) {
    const std::string added = "2007-01-01 10:00:00|new";
    const HostileCase cases[] = {
        {"empty file", "", {added}, true},
        {"truncated", "<log><entry date=\"2006-01-05 10:00:00\"><caption><![CDATA[abc", {added}, true},
        {"not xml", "\x01\x02garbage", {added}, true},
        // No log root: nothing can be stored, and the file is written back as it was.
        {"wrong root", "<photos><entry date=\"2006-01-05 10:00:00\"/></photos>", {"2006-01-05 10:00:00|-"}, false},
        // Entries the sort cannot read stay whole, in their order, after the ones it can.
        {"entries without children or attributes",
         "<log><entry/><entry date=\"2006-01-05 10:00:00\"/><entry></entry></log>",
         {added, "-|-", "2006-01-05 10:00:00|-", "-|-"}, false},
        {"dates out of range", "<log><entry date=\"9999-99-99 99:99:99\"><caption/><title/><cameramake/><author/></entry>"
                               "<entry date=\"\"><caption/><title/><cameramake/><author/></entry></log>",
         {added, "9999-99-99 99:99:99|", "|"}, false},
        {"unrepresentable date", "<log><entry date=\"3500-01-01 00:00:00\"><caption/><title/><cameramake/><author/></entry></log>",
         {added, "3500-01-01 00:00:00|"}, false},
        {"text and comments", "<log>text<!-- c --><entry date=\"2006-01-05 10:00:00\"><caption/><title/><cameramake/>"
                              "<author/><image><src/></image></entry><?pi x?></log>",
         {added, "2006-01-05 10:00:00|"}, false},
        {"non-ASCII everywhere", "<log><entry date=\"2006-01-05 10:00:00\"><caption>\xE2\x82\xAC</caption><title>\xC3\xA9"
                                 "</title><cameramake>\xE6\x97\xA5</cameramake><author>\xF0\x9F\x93\xB7</author><image>"
                                 "<src type=\"default\" name=\"\xC3\xA9.jpg\" height=\"x\" width=\"-5\"/></image></entry></log>",
         {added, "2006-01-05 10:00:00|\xC3\xA9"}, false},
        {"10,000 entries with one key", ManyEntriesWithOneKey(10000), {added, "2006-01-05 10:00:00|9999"}, false},
        // The parser builds no nodes for an entity it first met in a default value.
        {"entity first named in a default",
         "<!DOCTYPE log [<!ENTITY t \"Title\"><!ATTLIST r a CDATA \"&t;\">]><log><entry date=\"2006-01-05 10:00:00\">"
         "<caption/><title>&t;</title><cameramake/><author/></entry></log>",
         {added, "2006-01-05 10:00:00|Title"}, false},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const std::string log = (folder.path() / "database.xml").string();
        WriteFile(log, c.file);
        XmlEntryDatabase hostile;
        hostile.LoadDatabase(log);
        hostile.StoreEntry(Entry("2007-01-01 10:00:00", "new"));
        hostile.SortBackingXml();
        hostile.SaveDatabase(log);
        LogEntryList day;
        hostile.GetAllLogsForDay(ParseDateTime("2006-01-05 10:00:00"), day);
        DateList dates;
        hostile.GetAllActiveDates(ParseDateTime("2006-01-05 10:00:00"), dates);
        DependantFileList files;
        hostile.GetDependantFiles(0, files, 0);
        EXPECT_EQ(EntriesIn(log), c.saved);
        if (c.keptAside) {
            EXPECT_EQ(KeptBeside(log), c.file);
        } else {
            EXPECT_EQ(KeptBeside(log), "") << "nothing is kept aside";
        }
    }
}

// A log whose file is a pipe would hold the start of the program for good, waiting for
// someone to write into it. It is no log: it opens empty and is kept aside, with a box,
// before the first save.
TEST_F(HostileDatabaseTest, ALogThatIsAPipeOpensEmptyAtOnceAndIsKeptAside) {
    TempDir folder;
    const std::filesystem::path log = folder.path() / "database.xml";
    ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
    XmlEntryDatabase piped;
    FinishWithin(std::chrono::seconds(60), "loading a log that is a pipe", [&] { piped.LoadDatabase(log.string()); });
    EXPECT_EQ(piped.document().xml(), "<log/>");
    EXPECT_TRUE(boxes.messages().empty());

    piped.StoreEntry(Entry("2006-02-01 10:00:00", "A"));
    FinishWithin(std::chrono::seconds(60), "saving over a log that is a pipe", [&] { piped.SaveDatabase(log.string()); });
    EXPECT_TRUE(std::filesystem::is_regular_file(log));
    EXPECT_EQ(EntriesIn(log.string()), std::vector<std::string>{"2006-02-01 10:00:00|A"});
    const auto kept = std::find_if(std::filesystem::directory_iterator(folder.path()), {},
                                   [](const auto& file) { return file.is_fifo(); });
    ASSERT_NE(kept, std::filesystem::directory_iterator());
    EXPECT_TRUE(kept->path().filename().string().starts_with("database.xml.unreadable-"));
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_NE(boxes.messages()[0].text.find(kept->path().string()), std::string::npos);
}

// Text that is no UTF-8, or spells a character in a form UTF-8 forbids, once went into
// the file as it was: the save said it succeeded and the log then did not load again.
TEST_F(HostileDatabaseTest, TextOfMalformedUtf8IsSavedAsReplacementCharactersAndLoadsAgain) {
    const std::string malformed[] = {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF5\x80", "\xFF"};
    for (const std::string& bytes : malformed) {
        LogEntry entry = Entry("2006-01-05 10:00:00", "t" + bytes);
        entry.caption = "c" + bytes;
        entry.cameraMake = "m" + bytes;
        entry.imageName = "i" + bytes + ".jpg";
        database.StoreEntry(entry);
        database.SaveDatabase(path());
        XmlEntryDatabase reloaded;
        reloaded.LoadDatabase(path());
        LogEntry read;
        ASSERT_EQ(reloaded.GetEntry("2006-01-05 10:00:00", read), 1) << ::testing::PrintToString(bytes);
        EXPECT_TRUE(IsWellFormedUtf8(read.title + read.caption + read.cameraMake + read.imageName));
        EXPECT_EQ(read.title.substr(0, 1), "t");
        EXPECT_NE(read.title.find("\xEF\xBF\xBD"), std::string::npos);
    }
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(HostileDatabaseTest, EntriesWithOneKeyCollapseIntoTheLast) {
    WriteFile(path(), ManyEntriesWithOneKey(10000));
    database.LoadDatabase(path());
    database.SaveDatabase(path());
    LogEntry read;
    ASSERT_EQ(database.GetEntry("2006-01-05 10:00:00", read), 1);
    EXPECT_EQ(read.title, "9999");
    EXPECT_EQ(Keys().size(), 1u);
}

}  // namespace
}  // namespace pixtora
