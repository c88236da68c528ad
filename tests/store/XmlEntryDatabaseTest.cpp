#include "store/XmlEntryDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "store/Errors.h"
#include "tests/store/DatabaseFixture.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/ScopedOrdinaryUser.h"

namespace pixtora {
namespace {

using testing::DatabaseTest;
using testing::ReadFile;
using testing::ScopedOrdinaryUser;
using testing::TempDir;
using testing::WriteFile;
using testing::ScopedTimeZone;
using EntryDatabaseTest = DatabaseTest;

// The files in a folder whose names start with prefix.
std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& folder, const std::string& prefix) {
    std::vector<std::filesystem::path> found;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (file.path().filename().string().starts_with(prefix)) found.push_back(file.path());
    }
    return found;
}

TEST_F(EntryDatabaseTest, StoresNewKeysAtTheEndAndReplacesKnownOnesInPlace) {
    database.StoreEntry(Entry("2006-01-05 10:00:00", "A"));
    database.StoreEntry(Entry("2006-03-01 10:00:00", "B"));
    database.StoreEntry(Entry("2006-01-05 10:00:00", "C"));
    EXPECT_EQ(Keys(), (std::vector<std::string>{"2006-01-05 10:00:00", "2006-03-01 10:00:00"}));

    LogEntry read;
    EXPECT_EQ(database.GetEntry(ParseDateTime("2006-01-05 10:00:00"), read), 1);
    EXPECT_EQ(read.title, "C");
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(EntryDatabaseTest, WritesTheFileFormatAndReadsEveryFieldBack) {
    LogEntry entry = Entry("2006-01-05 14:30:00", "T\xC3\xA4");
    entry.author = "someone";
    entry.thumbHeight = 0;
    entry.thumbWidth = 0;
    database.StoreEntry(entry);
    database.SaveDatabase(path());
    EXPECT_EQ(ReadFile(path()),
              "<log><entry date=\"2006-01-05 14:30:00\"><caption><![CDATA[T\xC3\xA4 caption]]></caption>"
              "<title>T\xC3\xA4</title><cameramake>Make Model</cameramake><author>someone</author><image>"
              "<src type=\"default\" name=\"T\xC3\xA4.jpg\" height=\"375\" width=\"500\"/>"
              "<src type=\"thumb\" name=\"T\xC3\xA4t.jpg\"/></image></entry></log>");

    XmlEntryDatabase reloaded;
    reloaded.LoadDatabase(path());
    LogEntry read;
    ASSERT_EQ(reloaded.GetEntry(entry.date, read), 1);
    EXPECT_EQ(read.caption, entry.caption);
    EXPECT_EQ(read.title, entry.title);
    EXPECT_EQ(read.author, entry.author);
    EXPECT_EQ(read.cameraMake, entry.cameraMake);
    EXPECT_EQ(read.imageName, entry.imageName);
    EXPECT_EQ(read.thumbName, entry.thumbName);
    EXPECT_EQ(read.date, entry.date);
    EXPECT_EQ(read.imageWidth, 500);
    EXPECT_EQ(read.imageHeight, 375);
    EXPECT_EQ(read.thumbWidth, 0);
    EXPECT_EQ(read.thumbHeight, 0);
}

TEST_F(EntryDatabaseTest, WritesSizesAsAPairWhenEitherIsPositive) {
    LogEntry entry = Entry("2006-01-05 14:30:00", "A");
    entry.imageHeight = 0;
    entry.imageWidth = 500;
    database.StoreEntry(entry);
    const XmlNode source = database.document().selectSingleNode("log/entry/image/src").value();
    EXPECT_EQ(source.xml(), "<src type=\"default\" name=\"A.jpg\" height=\"0\" width=\"500\"/>");
}

TEST_F(EntryDatabaseTest, KeepsCaptionsExactly) {
    const std::string captions[] = {"", "a < b & c\nnext line\n", "x]]>y", "]]>]]>", "end]]", "\xF0\x9F\x93\xB7"};
    for (const std::string& caption : captions) {
        SCOPED_TRACE(caption);
        LogEntry entry = Entry("2006-01-05 14:30:00", "A");
        entry.caption = caption;
        database.StoreEntry(entry);
        database.SaveDatabase(path());
        XmlEntryDatabase reloaded;
        reloaded.LoadDatabase(path());
        LogEntry read;
        ASSERT_EQ(reloaded.GetEntry(entry.date, read), 1);
        EXPECT_EQ(read.caption, caption);
    }
    EXPECT_TRUE(boxes.messages().empty());
}

// A log that declares an encoding without Chinese characters or the euro sign keeps
// both, in captions and titles, through saves of what was read back.
TEST_F(EntryDatabaseTest, KeepsCaptionsWhateverEncodingTheLogDeclares) {
    for (const std::string encoding : {"ISO-8859-1", "US-ASCII"}) {
        SCOPED_TRACE(encoding);
        const std::string declaration = "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>";
        WriteFile(path(), declaration + "\n<log/>");
        database.LoadDatabase(path());
        LogEntry entry = Entry("2006-01-05 14:30:00", "\xE2\x82\xAC 5");
        entry.caption = "\xE4\xB8\xAD\xE6\x96\x87, \xE2\x82\xAC 5 ]]> caf\xC3\xA9";
        database.StoreEntry(entry);
        for (int save = 1; save <= 2; ++save) {
            SCOPED_TRACE(save);
            database.SaveDatabase(path());
            EXPECT_EQ(ReadFile(path()).rfind(declaration, 0), 0u);
            database.LoadDatabase(path());
            LogEntry read;
            ASSERT_EQ(database.GetEntry(entry.date, read), 1);
            EXPECT_EQ(read.caption, entry.caption);
            EXPECT_EQ(read.title, entry.title);
        }
    }
    EXPECT_TRUE(boxes.messages().empty());
}

// A log may name its encoding in a spelling the parser reads but the save cannot check
// characters against, such as "Latin-1", or an encoding without the "#" of a character
// reference (ISO 646-FR, which libxml2 then failed to write at all). Such a log is saved
// in UTF-8 and says so; an encoding the save knows keeps its name. Either way the log
// loads back with every entry and every character, the euro sign of a new title too.
TEST_F(EntryDatabaseTest, ALogSavesInAnEncodingItCanCheckCharacterByCharacter) {
    const struct {
        const char* declared;
        const char* savedAs;
    } cases[] = {
        {"Latin-1", "UTF-8"},        {"ISO_8859_1", "UTF-8"}, {"US_ASCII", "UTF-8"},
        {"windows1252", "UTF-8"},    {"ISO-8859-1", "ISO-8859-1"}, {"US-ASCII", "US-ASCII"},
        {"windows-1252", "windows-1252"}, {"ISO646-FR", "UTF-8"},
    };
    // Written with the characters all of these encodings hold alike.
    const std::string entries =
        "<log><entry date=\"2006-01-05 10:00:00\"><caption>Cafe &amp; more</caption><title>Cafe &lt;1&gt;</title>"
        "<cameramake>Canon</cameramake><author>Renee</author><image><src type=\"default\" "
        "name=\"2006/01/05/100000.jpg\"/><src type=\"thumb\" name=\"2006/01/05/100000t.jpg\"/></image></entry></log>";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declared);
        boxes.clear();
        WriteFile(path(), std::string("<?xml version=\"1.0\" encoding=\"") + c.declared + "\"?>\n" + entries);
        database.LoadDatabase(path());
        LogEntry loaded;
        ASSERT_EQ(database.GetEntry("2006-01-05 10:00:00", loaded), 1);
        LogEntry added = Entry("2006-01-06 10:00:00", "Prix 5 \xE2\x82\xAC");
        added.caption = "5 \xE2\x82\xAC ]]> \xE4\xB8\xAD";
        database.StoreEntry(added);
        database.SaveDatabase(path());
        EXPECT_EQ(ReadFile(path()).rfind(std::string("<?xml version=\"1.0\" encoding=\"") + c.savedAs + "\"?>", 0), 0u);

        database.LoadDatabase(path());
        EXPECT_EQ(Keys(), (std::vector<std::string>{"2006-01-06 10:00:00", "2006-01-05 10:00:00"}));
        LogEntry read;
        ASSERT_EQ(database.GetEntry(added.date, read), 1);
        EXPECT_EQ(read.title, added.title);
        EXPECT_EQ(read.caption, added.caption);
        ASSERT_EQ(database.GetEntry(loaded.date, read), 1);
        EXPECT_EQ(read.title, "Cafe <1>");
        EXPECT_EQ(read.caption, "Cafe & more");
        EXPECT_EQ(read.cameraMake, "Canon");
        EXPECT_EQ(read.author, "Renee");
        EXPECT_TRUE(boxes.messages().empty());
    }
}

TEST_F(EntryDatabaseTest, SavesNewestFirstAndCollapsesEntriesWithOneKey) {
    database.StoreEntry(Entry("2006-01-05 10:00:00", "A"));
    database.StoreEntry(Entry("2006-03-01 10:00:00", "B"));
    database.StoreEntry(Entry("2006-02-10 10:00:00", "C"));
    database.SaveDatabase(path());
    EXPECT_EQ(Keys(),
              (std::vector<std::string>{"2006-03-01 10:00:00", "2006-02-10 10:00:00", "2006-01-05 10:00:00"}));

    // A file with one key twice keeps the later entry.
    const std::string twice =
        "<log><entry date=\"2006-01-05 10:00:00\"><caption/><title>A</title><cameramake/><author/></entry>"
        "<entry date=\"2006-01-01 10:00:00\"><caption/><title>X</title><cameramake/><author/></entry>"
        "<entry date=\"2006-01-05 10:00:00\"><caption/><title>B</title><cameramake/><author/></entry></log>";
    WriteFile(path(), twice);
    database.LoadDatabase(path());
    database.SaveDatabase(path());
    EXPECT_EQ(Keys(), (std::vector<std::string>{"2006-01-05 10:00:00", "2006-01-01 10:00:00"}));
    LogEntry read;
    database.GetEntry(ParseDateTime("2006-01-05 10:00:00"), read);
    EXPECT_EQ(read.title, "B");
    EXPECT_TRUE(boxes.messages().empty());
}

// In the hour Berlin repeats when the clocks go back, every time is read the same way,
// whatever was read before it, so the hour's entries keep their order.
TEST_F(EntryDatabaseTest, SavesTheRepeatedHourInOrder) {
    ScopedTimeZone berlin("Europe/Berlin");
    WriteFile(path(), "<log><entry date=\"2006-07-01 12:00:00\"><caption/><title/><cameramake/><author/></entry>"
                      "<entry date=\"2006-10-29 02:45:00\"><caption/><title/><cameramake/><author/></entry>"
                      "<entry date=\"2006-01-01 12:00:00\"><caption/><title/><cameramake/><author/></entry>"
                      "<entry date=\"2006-10-29 02:15:00\"><caption/><title/><cameramake/><author/></entry></log>");
    database.LoadDatabase(path());
    database.SaveDatabase(path());
    EXPECT_EQ(Keys(), (std::vector<std::string>{"2006-10-29 02:45:00", "2006-10-29 02:15:00", "2006-07-01 12:00:00",
                                                "2006-01-01 12:00:00"}));
    EXPECT_TRUE(boxes.messages().empty());
}

// New York skips 02:00 to 03:00 on 2006-04-02; a log written in Berlin may hold a key in
// that hour. The sort finds and orders that entry by its key text, newest first among
// the others (down to the entry of time 0, 1969-12-31 19:00:00 here), keeps it apart
// from the entry at 03:30, the time the key would stand for here, collapses its repeats
// into the last one and has nothing to report.
TEST_F(EntryDatabaseTest, ASortOrdersAKeyThisZoneSkipsByItsText) {
    ScopedTimeZone newYork("America/New_York");
    const auto entry = [](const char* key, const char* title) {
        return std::string("<entry date=\"") + key + "\"><caption><![CDATA[c]]></caption><title>" + title +
               "</title><cameramake>M</cameramake><author>A</author><image><src type=\"default\" name=\"" + title +
               ".jpg\"/><src type=\"thumb\" name=\"" + title + "t.jpg\"/></image></entry>";
    };
    WriteFile(path(), "<log>" + entry("2006-04-02 02:30:00", "skipped") + entry("1969-12-31 19:00:00", "epoch") +
                          entry("2006-04-01 10:00:00", "before") + entry("2006-04-02 03:30:00", "after") +
                          entry("2006-04-02 02:30:00", "skipped again") + entry("2006-04-03 09:00:00", "later") +
                          "</log>");
    const std::string sorted = "<log>" + entry("2006-04-03 09:00:00", "later") + entry("2006-04-02 03:30:00", "after") +
                               entry("2006-04-02 02:30:00", "skipped again") +
                               entry("2006-04-01 10:00:00", "before") + entry("1969-12-31 19:00:00", "epoch") + "</log>";
    database.LoadDatabase(path());
    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE(save);
        database.SaveDatabase(path());
        EXPECT_EQ(ReadFile(path()), sorted);
    }
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(EntryDatabaseTest, AMissingFileGivesAnEmptyLog) {
    database.SaveDatabase(path());
    EXPECT_EQ(ReadFile(path()), "<log/>");
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(EntryDatabaseTest, ReportsWhatItCannotFindOrRead) {
    LogEntry read;
    read.imageName = "untouched";
    EXPECT_EQ(database.GetEntry(ParseDateTime("2006-01-05 10:00:00"), read), 0);
    EXPECT_EQ(database.DeleteEntry(ParseDateTime("2006-01-05 10:00:00")), 1);
    EXPECT_EQ(boxes.messages(), (std::vector<Message>{{"Unable to do xpath", "Error"}}));
    EXPECT_THROW(database.GetEntry("1969-12-31 23:00:00", read), TimeConversionError);

    boxes.clear();
    WriteFile(path(),
              "<log><entry date=\"2006-01-05 10:00:00\"><caption>c</caption><title>t</title>"
              "<cameramake>m</cameramake><author>a</author></entry>"
              "<entry date=\"2006-01-06 10:00:00\"><caption>c</caption><cameramake/><author/></entry></log>");
    database.LoadDatabase(path());
    // Without an image element the four texts and the date are read, the rest stays.
    EXPECT_EQ(database.GetEntry("2006-01-05 10:00:00", read), 1);
    EXPECT_EQ(read.title, "t");
    EXPECT_EQ(read.author, "a");
    EXPECT_EQ(read.imageName, "untouched");
    EXPECT_EQ(database.GetEntry("2006-01-06 10:00:00", read), 0);
    EXPECT_EQ(boxes.messages(), (std::vector<Message>{{"Unable to do xpath", "Error"}}));
}

// An entry of a log edited by hand that lacks a part is not read whole: the lookup says so, yet every part the entry has is read, so that
// the window can show it.
TEST_F(EntryDatabaseTest, ReadsEveryPartAnEntryHasWhenItCannotReadItWhole) {
    const std::string image =
        "<image><src type=\"default\" name=\"m.jpg\" height=\"375\" width=\"500\"/>"
        "<src type=\"thumb\" name=\"t.jpg\" height=\"105\" width=\"140\"/></image>";
    struct Case {
        const char* what;
        std::string children;
    };
    const Case cases[] = {
        {"no camera make", "<caption>c</caption><title>t</title><author>a</author>"},
        {"no author", "<caption>c</caption><title>t</title><cameramake>m</cameramake>"},
    };
    const std::string key = "2006-01-05 10:00:00";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        WriteFile(path(), "<log><entry date=\"" + key + "\">" + c.children + image + "</entry></log>");
        database.LoadDatabase(path());
        LogEntry read;
        EXPECT_EQ(database.GetEntry(key, read), 0);
        EXPECT_EQ(boxes.messages(), (std::vector<Message>{{"Unable to do xpath", "Error"}}));
        EXPECT_EQ(read.key, key);
        EXPECT_EQ(read.title, "t");
        EXPECT_EQ(read.caption, "c");
        EXPECT_EQ(read.imageName, "m.jpg");
        EXPECT_EQ(read.thumbHeight, 105);
    }
}

// Storing one text of an entry changes that text alone; the entry's other parts, and
// the form they were written in, stay.
TEST_F(EntryDatabaseTest, StoresOneTextOfAnEntryAndLeavesTheRestAsItIs) {
    const std::string rest = "<author>a</author><image><src type=\"default\" name=\"m.jpg\"/></image>";
    WriteFile(path(), "<log><entry date=\"2006-01-05 10:00:00\"><caption>c &amp; d</caption><title>t</title>" + rest +
                          "</entry><entry date=\"2006-01-06 10:00:00\"><caption>c</caption>" + rest + "</entry></log>");
    database.LoadDatabase(path());
    database.StoreEntryText("2006-01-05 10:00:00", EntryText::Title, "new <title>");
    database.StoreEntryText("2006-01-06 10:00:00", EntryText::Title, "added");
    EXPECT_EQ(database.document().xml(),
              "<log><entry date=\"2006-01-05 10:00:00\"><caption>c &amp; d</caption><title>new &lt;title&gt;</title>" +
                  rest + "</entry><entry date=\"2006-01-06 10:00:00\"><caption>c</caption>" + rest +
                  "<title>added</title></entry></log>");
    database.StoreEntryText("2006-01-05 10:00:00", EntryText::Caption, "x ]]> y");
    EXPECT_EQ(database.document().xml(),
              "<log><entry date=\"2006-01-05 10:00:00\"><caption><![CDATA[x ]]]]><![CDATA[> y]]></caption>"
              "<title>new &lt;title&gt;</title>" +
                  rest + "</entry><entry date=\"2006-01-06 10:00:00\"><caption>c</caption>" + rest +
                  "<title>added</title></entry></log>");
    EXPECT_TRUE(boxes.messages().empty());

    const std::string before = database.document().xml();
    database.StoreEntryText("2006-01-07 10:00:00", EntryText::Caption, "nowhere");
    EXPECT_EQ(database.document().xml(), before);
    EXPECT_EQ(boxes.messages(), (std::vector<Message>{{"Unable to do xpath", "StoreEntry() Error"}}));
}

TEST_F(EntryDatabaseTest, TellsWhetherAKeyIsTakenWithoutABox) {
    database.StoreEntry(Entry("2006-01-05 10:00:00", "A"));
    EXPECT_TRUE(database.HasEntry(ParseDateTime("2006-01-05 10:00:00")));
    EXPECT_FALSE(database.HasEntry(ParseDateTime("2006-01-05 10:00:01")));
    EXPECT_FALSE(database.HasEntry(-1));
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(EntryDatabaseTest, DeletesTheFirstEntryWithTheKey) {
    database.StoreEntry(Entry("2006-01-05 10:00:00", "A"));
    database.StoreEntry(Entry("2006-01-06 10:00:00", "B"));
    database.DeleteEntry(ParseDateTime("2006-01-05 10:00:00"));
    EXPECT_EQ(Keys(), (std::vector<std::string>{"2006-01-06 10:00:00"}));
}

// A key is looked up as the very text it is: quotes in a key, of a log edited by hand,
// neither hide the entry nor widen a lookup to other entries.
TEST_F(EntryDatabaseTest, LooksUpAKeyAsItsTextWhateverItHolds) {
    // Its columns read as 2006-01-05 10:00:00, the time of the entry before it.
    const std::string quoted = "2006-01-05 10:00:00 \"cheese\", it's 10 o'clock";
    WriteFile(path(), "<log><entry date=\"2006-01-05 10:00:00\"><caption/><title>A</title><cameramake/><author/>"
                      "</entry><entry date=\"2006-01-05 10:00:00 &quot;cheese&quot;, it&apos;s 10 o&apos;clock\"><caption/>"
                      "<title>Q</title><cameramake/><author/></entry></log>");
    database.LoadDatabase(path());
    LogEntry read;
    ASSERT_EQ(database.GetEntry(quoted, read), 1);
    EXPECT_EQ(read.title, "Q");
    EXPECT_EQ(read.key, quoted);
    read.title = "Q2";
    database.StoreEntry(read);
    EXPECT_EQ(Keys(), (std::vector<std::string>{"2006-01-05 10:00:00", quoted}));
    EXPECT_TRUE(boxes.messages().empty());

    for (const std::string widened : {"x\" or @date != \"", "x' or @date != '"}) {
        SCOPED_TRACE(widened);
        database.DeleteEntry(widened);
        EXPECT_EQ(Keys().size(), 2u);
    }
    database.DeleteEntry(quoted);
    EXPECT_EQ(Keys(), std::vector<std::string>{"2006-01-05 10:00:00"});
}

TEST_F(EntryDatabaseTest, ALogWithAnotherRootLoadsButTakesNoEntries) {
    WriteFile(path(), "<photos/>");
    database.LoadDatabase(path());
    database.StoreEntry(Entry("2006-01-05 10:00:00", "A"));
    EXPECT_EQ(boxes.messages(), (std::vector<Message>{{"Unable to do xpath", "StoreEntry() Error"}}));
}

// An entry the sort cannot read would be dropped or stored without its fields if the
// sort took entries out as it read them. It stays whole, in its stored order, after the
// entries that could be read, which are still sorted: the first entry is the newest.
TEST_F(EntryDatabaseTest, ASortKeepsUnreadableEntriesWholeAfterTheSortedOnes) {
    // Berlin skips 02:00 to 03:00 on 2006-03-26, so no entry the log writes has that key.
    ScopedTimeZone berlin("Europe/Berlin");
    const std::string unreadable[] = {
        "<entry date=\"2006-03-01 10:00:00\"><caption>no title</caption><cameramake/><author/><extra/></entry>",
        "<entry date=\"2006-03-26 02:30:00\"><caption>c</caption><title>in the gap</title><cameramake/>"
        "<author/><image><src type=\"default\" name=\"gap.jpg\" height=\"1\" width=\"2\"/></image></entry>",
        "<entry date=\"2006-13-01 10:00:00\"><caption>c</caption><title>month 13</title><cameramake/><author/></entry>",
        "<entry><caption>c</caption><title>no date</title><cameramake/><author/></entry>",
    };
    const auto readable = [](const char* key, const char* title) {
        return std::string("<entry date=\"") + key + "\"><caption><![CDATA[c]]></caption><title>" + title +
               "</title><cameramake/><author/><image><src type=\"default\" name=\"" + title +
               ".jpg\"/><src type=\"thumb\" name=\"\"/></image></entry>";
    };
    WriteFile(path(), "<log>" + readable("2006-01-05 10:00:00", "A") + unreadable[0] +
                          readable("2006-02-10 10:00:00", "B") + unreadable[1] + unreadable[2] +
                          readable("2006-04-01 10:00:00", "C") + readable("2006-01-05 10:00:00", "A2") +
                          unreadable[3] + "</log>");
    // The key in the hour Berlin skips is the entry's own text: it is sorted among the
    // others, built anew in the form the log writes.
    const std::string gap =
        "<entry date=\"2006-03-26 02:30:00\"><caption><![CDATA[c]]></caption><title>in the gap</title><cameramake/>"
        "<author/><image><src type=\"default\" name=\"gap.jpg\" height=\"1\" width=\"2\"/><src type=\"thumb\" "
        "name=\"\"/></image></entry>";
    const std::string sorted = "<log>" + readable("2006-04-01 10:00:00", "C") + gap + readable("2006-02-10 10:00:00", "B") +
                               readable("2006-01-05 10:00:00", "A2") + unreadable[0] + unreadable[2] + unreadable[3] +
                               "</log>";
    database.LoadDatabase(path());
    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE(save);
        boxes.clear();
        database.SaveDatabase(path());
        EXPECT_EQ(ReadFile(path()), sorted);
        // One box per save, for the first entry that could not be read.
        EXPECT_EQ(boxes.messages(), (std::vector<Message>{{"Unable to do xpath", "Error"}}));
    }
}

TEST_F(EntryDatabaseTest, KeepsAnUnreadableLogAsideBeforeTheFirstSave) {
    const std::string broken = "<log><entry date=\"2006-01-05 10:00:00\"><caption>half";
    WriteFile(path(), broken);
    database.LoadDatabase(path());
    EXPECT_TRUE(Keys().empty());
    EXPECT_TRUE(boxes.messages().empty());

    database.StoreEntry(Entry("2006-02-01 10:00:00", "A"));
    database.SaveDatabase(path());
    const auto kept = FilesStartingWith(dir.path(), "database.xml.unreadable-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadFile(kept[0]), broken);
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_NE(boxes.messages()[0].text.find(kept[0].string()), std::string::npos);
    EXPECT_NE(ReadFile(path()).find("2006-02-01 10:00:00"), std::string::npos);

    // Told once: the next save just writes.
    database.SaveDatabase(path());
    EXPECT_EQ(boxes.messages().size(), 1u);
}

TEST_F(EntryDatabaseTest, AFailedSaveLeavesThePreviousFileWhole) {
    database.StoreEntry(Entry("2006-01-05 10:00:00", "A"));
    database.SaveDatabase(path());
    const std::string saved = ReadFile(path());
    database.StoreEntry(Entry("2006-02-05 10:00:00", "B"));
    {
        // As on a full disk.
        const testing::ScopedFileSizeLimit full(10);
        database.SaveDatabase(path());
    }
    EXPECT_EQ(ReadFile(path()), saved);
    EXPECT_EQ(boxes.messages(), (std::vector<Message>{{"SaveDatabase() Exception occurred", "Error"}}));
}

// Choosing another database folder keeps the open log in memory; its next save must not
// silently replace the log that already lies in the new folder.
TEST_F(EntryDatabaseTest, ASaveIntoAFolderWithAnotherLogKeepsThatLogAsideOnce) {
    database.StoreEntry(Entry("2006-01-05 10:00:00", "Open"));
    database.SaveDatabase(path());
    database.LoadDatabase(path());
    TempDir other;
    const std::string otherLog =
        "<log><entry date=\"2005-02-01 10:00:00\"><caption/><title>X</title><cameramake/><author/></entry>"
        "<entry date=\"2005-01-01 10:00:00\"><caption/><title>Y</title><cameramake/><author/></entry></log>";
    const std::string otherPath = (other.path() / "database.xml").string();
    WriteFile(otherPath, otherLog);

    database.SaveDatabase(otherPath);
    const auto kept = FilesStartingWith(other.path(), "database.xml.");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadFile(kept[0]), otherLog);
    EXPECT_EQ(ReadFile(otherPath), ReadFile(path()));
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_NE(boxes.messages()[0].text.find(kept[0].string()), std::string::npos) << boxes.messages()[0].text;
    EXPECT_EQ(boxes.messages()[0].icon, MessageIcon::Warning);

    // Now it is the file last written: later saves just write.
    database.StoreEntry(Entry("2006-02-05 10:00:00", "Later"));
    database.SaveDatabase(otherPath);
    EXPECT_EQ(FilesStartingWith(other.path(), "database.xml.").size(), 1u);
    EXPECT_EQ(boxes.messages().size(), 1u);
    // The folder it was read from is its own as well.
    database.SaveDatabase(path());
    EXPECT_EQ(FilesStartingWith(dir.path(), "database.xml.").size(), 0u);
    EXPECT_EQ(boxes.messages().size(), 1u);
}

// A log that appeared where none was when the log was opened is not this log either.
TEST_F(EntryDatabaseTest, ALogThatAppearedAfterTheStartIsKeptAside) {
    WriteFile(path(), "<log/>");
    database.StoreEntry(Entry("2006-01-05 10:00:00", "A"));
    database.SaveDatabase(path());
    const auto kept = FilesStartingWith(dir.path(), "database.xml.");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadFile(kept[0]), "<log/>");
    EXPECT_EQ(boxes.messages().size(), 1u);
}

// A log linked into a synced folder must stay linked, or the synced copy silently
// stops changing.
TEST_F(EntryDatabaseTest, ALinkedLogIsWrittenThroughItsLink) {
    TempDir synced;
    const std::filesystem::path target = synced.path() / "photo-log.xml";
    WriteFile(target, "<log/>");
    std::filesystem::create_symlink(target, path());
    database.LoadDatabase(path());
    database.StoreEntry(Entry("2006-01-05 10:00:00", "A"));
    database.SaveDatabase(path());
    EXPECT_TRUE(std::filesystem::is_symlink(path()));
    EXPECT_NE(ReadFile(target).find("2006-01-05 10:00:00"), std::string::npos);
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(EntryDatabaseTest, AReadOnlyLogIsNotReplaced) {
    TempDir folder;
    ScopedOrdinaryUser user(folder.path());
    if (!user.active()) GTEST_SKIP() << user.reason();
    const std::string log = (folder.path() / "database.xml").string();
    const std::string readOnly = "<log><entry date=\"2005-01-01 10:00:00\"><caption/><title>Y</title><cameramake/>"
                                 "<author/></entry></log>";
    WriteFile(log, readOnly);
    std::filesystem::permissions(log, std::filesystem::perms(0444));
    XmlEntryDatabase readOnlyLog;
    readOnlyLog.LoadDatabase(log);
    readOnlyLog.StoreEntry(Entry("2006-01-05 10:00:00", "A"));
    readOnlyLog.SaveDatabase(log);
    EXPECT_EQ(ReadFile(log), readOnly);
    EXPECT_EQ(std::filesystem::status(log).permissions(), std::filesystem::perms(0444));
    EXPECT_EQ(boxes.messages(), (std::vector<Message>{{"SaveDatabase() Exception occurred", "Error"}}));
}

}  // namespace
}  // namespace pixtora
