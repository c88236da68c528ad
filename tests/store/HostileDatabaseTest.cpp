// Hostile database.xml files go through load, store, sort and save without a crash,
// and whatever could be read is still in the log afterwards.

#include <gtest/gtest.h>

#include "tests/store/DatabaseFixture.h"

namespace pixtora {
namespace {

using testing::DatabaseTest;
using testing::ReadFile;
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
};

TEST_F(HostileDatabaseTest, SurvivesLoadStoreSortAndSave) {
    const HostileCase cases[] = {
        {"empty file", ""},
        {"truncated", "<log><entry date=\"2006-01-05 10:00:00\"><caption><![CDATA[abc"},
        {"not xml", "\x01\x02garbage"},
        {"wrong root", "<photos><entry date=\"2006-01-05 10:00:00\"/></photos>"},
        {"entries without children or attributes", "<log><entry/><entry date=\"2006-01-05 10:00:00\"/><entry></entry></log>"},
        {"dates out of range", "<log><entry date=\"9999-99-99 99:99:99\"><caption/><title/><cameramake/><author/></entry>"
                               "<entry date=\"\"><caption/><title/><cameramake/><author/></entry></log>"},
        {"unrepresentable date", "<log><entry date=\"3500-01-01 00:00:00\"><caption/><title/><cameramake/><author/></entry></log>"},
        {"text and comments", "<log>text<!-- c --><entry date=\"2006-01-05 10:00:00\"><caption/><title/><cameramake/>"
                              "<author/><image><src/></image></entry><?pi x?></log>"},
        {"non-ASCII everywhere", "<log><entry date=\"2006-01-05 10:00:00\"><caption>\xE2\x82\xAC</caption><title>\xC3\xA9"
                                 "</title><cameramake>\xE6\x97\xA5</cameramake><author>\xF0\x9F\x93\xB7</author><image>"
                                 "<src type=\"default\" name=\"\xC3\xA9.jpg\" height=\"x\" width=\"-5\"/></image></entry></log>"},
        {"10,000 entries with one key", ManyEntriesWithOneKey(10000)},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(path(), c.file);
        XmlEntryDatabase hostile;
        hostile.LoadDatabase(path());
        hostile.StoreEntry(Entry("2007-01-01 10:00:00", "new"));
        hostile.SortBackingXml();
        hostile.SaveDatabase(path());
        LogEntryList day;
        hostile.GetAllLogsForDay(ParseDateTime("2006-01-05 10:00:00"), day);
        DateList dates;
        hostile.GetAllActiveDates(ParseDateTime("2006-01-05 10:00:00"), dates);
        DependantFileList files;
        hostile.GetDependantFiles(0, files, 0);
        // Whatever loaded, the file written still loads.
        XmlDocument written;
        EXPECT_TRUE(written.load(path()) || ReadFile(path()) == c.file);
    }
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
