#include <gtest/gtest.h>

#include <algorithm>

#include "store/LocalCalendar.h"
#include "store/LocalTime.h"
#include "tests/store/DatabaseFixture.h"

namespace pixtora {
namespace {

using testing::DatabaseTest;
using testing::ScopedTimeZone;
using testing::WriteFile;
using EntryQueriesTest = DatabaseTest;

// An entry element of database.xml with this key and title.
std::string EntryXml(const std::string& key, const std::string& title) {
    return "<entry date=\"" + key + "\"><caption><![CDATA[c]]></caption><title>" + title +
           "</title><cameramake>m</cameramake><author>a</author><image><src type=\"default\" name=\"" + title +
           ".jpg\"/><src type=\"thumb\" name=\"" + title + "t.jpg\"/></image></entry>";
}

std::vector<std::string> Texts(const DateList& dates) {
    std::vector<std::string> texts;
    for (CTime date : dates) texts.push_back(DateTimeText(date));
    return texts;
}

TEST_F(EntryQueriesTest, ADayRunsFromItsMidnightToTheNext) {
    for (const char* key : {"2006-01-04 23:59:59", "2006-01-05 00:00:00", "2006-01-05 18:00:00", "2006-01-06 00:00:00"}) {
        database.StoreEntry(Entry(key, key));
    }
    LogEntryList day;
    database.GetAllLogsForDay(ParseDateTime("2006-01-05 14:30:00"), day);
    ASSERT_EQ(day.size(), 2u);
    EXPECT_EQ(DateTimeText(day[0].date), "2006-01-05 00:00:00");
    EXPECT_EQ(day[1].title, "2006-01-05 18:00:00");
    EXPECT_EQ(day[1].caption, "2006-01-05 18:00:00 caption");
    // Only the date and the three texts are read.
    EXPECT_EQ(day[1].imageName, "");
    EXPECT_EQ(day[1].cameraMake, "");
    EXPECT_TRUE(boxes.messages().empty());
}

struct ClockChangeDay {
    const char* zone;
    const char* day;
};

// A day on which the clocks change lasts 23 or 25 hours; its entries are listed from its
// local midnight on, whatever time was converted before.
TEST_F(EntryQueriesTest, ADayOfAClockChangeListsItsEntries) {
    const ClockChangeDay cases[] = {
        {"Europe/Berlin", "2006-10-29"},
        {"Europe/Berlin", "2006-03-26"},
        {"America/New_York", "2009-11-01"},
        {"America/New_York", "2009-03-08"},
    };
    for (const ClockChangeDay& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.day);
        ScopedTimeZone zone(c.zone);
        const CTime noon = ParseDateTime(std::string(c.day) + " 12:00:00");
        XmlEntryDatabase log;
        log.LoadDatabase(path());
        for (const CTime t : {noon - 86400, noon, noon + 86400}) log.StoreEntry(Entry(DateTimeText(t), "entry"));
        log.StoreEntry(Entry(std::string(c.day) + " 23:59:59", "last"));
        for (const char* primer : {"2006-01-15 12:00:00", "2006-07-15 12:00:00"}) {
            SCOPED_TRACE(primer);
            ParseDateTime(primer);
            LogEntryList day;
            log.GetAllLogsForDay(ParseDateTime(std::string(c.day) + " 00:00:00"), day);
            std::vector<std::string> texts;
            for (const LogEntry& entry : day) texts.push_back(DateTimeText(entry.date));
            EXPECT_EQ(texts, (std::vector<std::string>{std::string(c.day) + " 12:00:00", std::string(c.day) + " 23:59:59"}));
        }
    }
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(EntryQueriesTest, AMonthListsItsDatesOldestFirstAfterASave) {
    for (const char* key : {"2006-11-30 23:59:59", "2006-12-20 10:00:00", "2006-12-03 09:00:00", "2007-01-01 00:00:00"}) {
        database.StoreEntry(Entry(key, key));
    }
    database.SaveDatabase(path());
    DateList dates;
    database.GetAllActiveDates(ParseDateTime("2006-12-15 12:00:00"), dates);
    EXPECT_EQ(Texts(dates), (std::vector<std::string>{"2006-12-03 09:00:00", "2006-12-20 10:00:00"}));
    database.GetAllActiveDates(ParseDateTime("2006-12-01 00:00:00"), dates);
    EXPECT_EQ(Texts(dates), (std::vector<std::string>{"2006-12-03 09:00:00", "2006-12-20 10:00:00",
                                                      "2006-12-03 09:00:00", "2006-12-20 10:00:00"}));
}

TEST_F(EntryQueriesTest, AnEntryOfTheDayWithoutTitleStopsTheList) {
    WriteFile(path(),
              "<log><entry date=\"2006-01-05 12:00:00\"><caption/><title>A</title><author/></entry>"
              "<entry date=\"2006-01-05 11:00:00\"><caption/><author/></entry>"
              "<entry date=\"2006-01-05 10:00:00\"><caption/><title>C</title><author/></entry></log>");
    database.LoadDatabase(path());
    LogEntryList day;
    database.GetAllLogsForDay(ParseDateTime("2006-01-05 00:00:00"), day);
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(day[0].title, "A");
    EXPECT_EQ(boxes.messages(), (std::vector<Message>{{"GetAllLogsForDay() Exception occurred", "Error"}}));
}

// The first and the last day of the log's range list their entries in every zone,
// although the end of the last day, 3001-01-01 00:00, lies outside the range.
TEST_F(EntryQueriesTest, TheFirstAndLastDaysOfTheRangeListTheirEntries) {
    for (const char* name : {"UTC", "Europe/Berlin", "America/New_York", "Pacific/Kiritimati"}) {
        SCOPED_TRACE(name);
        ScopedTimeZone zone(name);
        const std::string first = DateTimeText(0);
        const std::string last = DateTimeText(LastLogTime());
        XmlEntryDatabase log;
        log.LoadDatabase(path());
        for (const std::string& key : {last, std::string("3000-12-31 12:00:00"), first}) {
            log.StoreEntry(Entry(key, key));
        }

        for (const CTime day : {CTime(0), LastLogTime()}) {
            LogEntryList listed;
            log.GetAllLogsForDay(day, listed);
            std::vector<std::string> keys;
            for (const LogEntry& entry : listed) keys.push_back(entry.key);
            const std::vector<std::string> onTheDay =
                day == 0 ? std::vector<std::string>{first} : std::vector<std::string>{last, "3000-12-31 12:00:00"};
            EXPECT_EQ(keys, onTheDay);
            DateList dates;
            log.GetAllActiveDates(day, dates);
            // The dates of the month, oldest first for entries stored newest first.
            EXPECT_EQ(Texts(dates), std::vector<std::string>(onTheDay.rbegin(), onTheDay.rend()));
        }
    }
    EXPECT_TRUE(boxes.messages().empty());
}

// A log written in Berlin holds a key inside the hour New York skips when its clocks go
// forward. Opened in New York that key is still the entry's text: it is listed on its
// day under its own time, found, stored in its place and deleted by it.
TEST_F(EntryQueriesTest, AKeyInAnHourTheZoneSkipsIsFoundByItsText) {
    ScopedTimeZone newYork("America/New_York");
    WriteFile(path(), "<log>" + EntryXml("2006-04-02 10:00:00", "Morning") + EntryXml("2006-04-02 02:30:00", "Night") +
                          EntryXml("2006-04-01 12:00:00", "Before") + "</log>");
    database.LoadDatabase(path());

    LogEntryList day;
    database.GetAllLogsForDay(ParseDateTime("2006-04-02 12:00:00"), day);
    ASSERT_EQ(day.size(), 2u);
    EXPECT_EQ(day[0].key, "2006-04-02 10:00:00");
    EXPECT_EQ(day[1].key, "2006-04-02 02:30:00");
    EXPECT_EQ(day[1].title, "Night");

    LogEntry read;
    ASSERT_EQ(database.GetEntry("2006-04-02 02:30:00", read), 1);
    EXPECT_EQ(read.title, "Night");
    EXPECT_EQ(read.key, "2006-04-02 02:30:00");
    read.title = "Night, edited";
    database.StoreEntry(read);
    EXPECT_EQ(Keys(), (std::vector<std::string>{"2006-04-02 10:00:00", "2006-04-02 02:30:00", "2006-04-01 12:00:00"}));
    LogEntry edited;
    ASSERT_EQ(database.GetEntry("2006-04-02 02:30:00", edited), 1);
    EXPECT_EQ(edited.title, "Night, edited");

    database.DeleteEntry(std::string("2006-04-02 02:30:00"));
    EXPECT_EQ(Keys(), (std::vector<std::string>{"2006-04-02 10:00:00", "2006-04-01 12:00:00"}));
    EXPECT_TRUE(boxes.messages().empty());
}

struct DependantCase {
    const char* name;
    const char* date;
    int mode;
    std::vector<std::string> files;
};

TEST_F(EntryQueriesTest, DependantFilesFollowTheModes) {
    for (const char* key : {"2006-03-01 10:00:00", "2006-02-01 10:00:00", "2006-01-01 10:00:00"}) {
        database.StoreEntry(Entry(key, std::string(key).substr(5, 2)));
    }
    database.SaveDatabase(path());
    const DependantCase cases[] = {
        {"every entry", "", 0, {"03.jpg", "03t.jpg", "02.jpg", "02t.jpg", "01.jpg", "01t.jpg"}},
        {"from a date on", "2006-02-01 10:00:00", 0, {"03.jpg", "03t.jpg", "02.jpg", "02t.jpg"}},
        {"one entry", "2006-02-01 10:00:00", 1, {"02.jpg", "02t.jpg"}},
        {"nothing after the last", "2006-03-01 10:00:01", 0, {}},
    };
    for (const DependantCase& c : cases) {
        SCOPED_TRACE(c.name);
        DependantFileList files{{"kept", 7}};
        database.GetDependantFiles(*c.date ? ParseDateTime(c.date) : 0, files, c.mode);
        ASSERT_EQ(files.size(), c.files.size() + 1);
        EXPECT_EQ(files[0].name, "kept");
        for (std::size_t i = 0; i < c.files.size(); ++i) EXPECT_EQ(files[i + 1].name, c.files[i]);
        if (files.size() > 1) {
            EXPECT_EQ(files[1].date, ParseDateTime(c.mode == 1 ? c.date : "2006-03-01 10:00:00"));
        }
    }
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(EntryQueriesTest, DependantFilesOfOddEntries) {
    WriteFile(path(),
              "<log><entry date=\"2006-13-01 10:00:00\"><image><src type=\"default\" name=\"odd.jpg\"/>"
              "<src type=\"thumb\" name=\"oddt.jpg\"/></image></entry>"
              "<entry date=\"2006-01-01 10:00:00\"><image><src type=\"default\" name=\"one.jpg\"/></image></entry>"
              "</log>");
    database.LoadDatabase(path());
    DependantFileList files;
    database.GetDependantFiles(0, files, 0);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].date, 0);
    EXPECT_EQ(files[2].name, "one.jpg");
    EXPECT_EQ(DateTimeText(files[2].date), "2006-01-01 10:00:00");
}


// A log written in UTC, opened in a zone where one of its keys is no time the log can
// hold (before time 0 east of Greenwich, after the end of 3000 UTC west of it).
struct ForeignKeyCase {
    const char* zone;
    // The key this zone cannot hold, first in the file, and another of its day.
    const char* foreign;
    const char* other;
};

const ForeignKeyCase kForeignKeys[] = {
    {"Europe/Berlin", "1970-01-01 00:30:00", "1970-01-01 12:00:00"},
    {"America/New_York", "3000-12-31 23:30:00", "3000-12-31 12:00:00"},
};

// The key's own day lists it beside the other entry, the month's dates skip only it,
// and a save sorts the log, all without a box.
TEST_F(EntryQueriesTest, AKeyTheZoneCannotHoldIsListedOnItsDayAndSavedWithoutABox) {
    for (const ForeignKeyCase& c : kForeignKeys) {
        SCOPED_TRACE(c.zone);
        ScopedTimeZone zone(c.zone);
        WriteFile(path(), "<log>" + EntryXml(c.foreign, "Foreign") + EntryXml(c.other, "Other") + "</log>");
        XmlEntryDatabase log;
        log.LoadDatabase(path());

        LogEntryList day;
        log.GetAllLogsForDay(ParseDateTime(c.other), day);
        ASSERT_EQ(day.size(), 2u);
        EXPECT_EQ(day[0].key, c.foreign);
        EXPECT_EQ(day[0].title, "Foreign");
        // It has no time here.
        EXPECT_EQ(day[0].date, 0);
        EXPECT_EQ(day[1].key, c.other);
        EXPECT_EQ(day[1].date, ParseDateTime(c.other));

        DateList dates;
        log.GetAllActiveDates(ParseDateTime(c.other), dates);
        EXPECT_EQ(Texts(dates), std::vector<std::string>{c.other});

        log.SaveDatabase(path());
        XmlEntryDatabase saved;
        saved.LoadDatabase(path());
        LogEntryList resaved;
        saved.GetAllLogsForDay(ParseDateTime(c.other), resaved);
        ASSERT_EQ(resaved.size(), 2u);
        EXPECT_EQ(std::max<std::string>(c.foreign, c.other), resaved[0].key);
        EXPECT_TRUE(boxes.messages().empty());
    }
}

// A day a zone skipped whole has no time, so only its calendar day names it: it lists
// the entries its keys name and shows as their month's day, apart from the next day.
struct SkippedDayCase {
    const char* zone;
    CalendarDate skipped;
    CalendarDate next;
};

TEST_F(EntryQueriesTest, ADayTheZoneSkippedWholeListsTheEntriesOfItsKeys) {
    const SkippedDayCase cases[] = {
        {"Pacific/Kiritimati", {1994, 12, 31}, {1995, 1, 1}},
        {"Pacific/Apia", {2011, 12, 30}, {2011, 12, 31}},
        {"Pacific/Fakaofo", {2011, 12, 30}, {2011, 12, 31}},
        {"Pacific/Kwajalein", {1993, 8, 21}, {1993, 8, 22}},
    };
    for (const SkippedDayCase& c : cases) {
        const auto text = [](const CalendarDate& day, const char* time) {
            return FormatTime(CalendarDay(day.year, day.month, day.day), "%Y-%m-%d ") + time;
        };
        SCOPED_TRACE(text(c.skipped, c.zone));
        ScopedTimeZone zone(c.zone);
        WriteFile(path(), "<log>" + EntryXml(text(c.next, "08:00:00"), "Next") +
                              EntryXml(text(c.skipped, "12:00:00"), "Skipped") + "</log>");
        XmlEntryDatabase log;
        log.LoadDatabase(path());

        for (const auto& [day, key] : {std::pair{c.skipped, text(c.skipped, "12:00:00")},
                                       std::pair{c.next, text(c.next, "08:00:00")}}) {
            LogEntryList listed;
            log.GetAllLogsForDay(day, listed);
            ASSERT_EQ(listed.size(), 1u);
            EXPECT_EQ(listed[0].key, key);
        }
        CalendarDateList days;
        log.GetAllActiveDates(c.skipped, days);
        EXPECT_EQ(days.front(), c.skipped);
        log.SaveDatabase(path());
        EXPECT_TRUE(boxes.messages().empty());
    }
}

// The images of an entry whose key this zone cannot hold are still sent, at the place
// its key gives it in the log.
TEST_F(EntryQueriesTest, TheImagesOfAKeyTheZoneCannotHoldAreListed) {
    ScopedTimeZone berlin("Europe/Berlin");
    WriteFile(path(),
              "<log>" + EntryXml("2024-03-10 12:00:00", "new") + EntryXml("1970-01-01 00:00:00", "old") + "</log>");
    database.LoadDatabase(path());
    DependantFileList files;
    database.GetDependantFiles(0, files, 0);
    std::vector<std::string> names;
    for (const DependantFile& file : files) names.push_back(file.name);
    EXPECT_EQ(names, (std::vector<std::string>{"new.jpg", "newt.jpg", "old.jpg", "oldt.jpg"}));
    EXPECT_TRUE(boxes.messages().empty());
}

// The date of an image is the EarliestNotPublished that the worker stores once it is
// sent: the latest time whose key text is at or before the keys of its entry and of
// every entry before it in the log (sent after it), so that the next publish selects
// again every entry not sent yet; 0, which the worker never stores, where no time is.
struct MarkCase {
    const char* name;
    const char* zone;
    std::vector<std::string> keys;
    std::vector<std::string> marks;
};

TEST_F(EntryQueriesTest, EachImageCarriesTheLatestMarkThatSelectsItsEntryAgain) {
    const MarkCase cases[] = {
        {"before time 0 here", "Europe/Berlin", {"2024-03-10 12:00:00", "1970-01-01 00:30:00"}, {"2024-03-10 12:00:00", ""}},
        {"after the end of 3000 UTC here", "America/New_York", {"3000-12-31 23:30:00", "3000-12-31 12:00:00"},
         {"3000-12-31 18:59:59", "3000-12-31 12:00:00"}},
        {"a day the zone skipped", "Pacific/Kiritimati",
         {"1995-01-01 08:00:00", "1994-12-31 12:00:00", "1994-12-30 12:00:00"},
         {"1995-01-01 08:00:00", "1994-12-30 23:59:59", "1994-12-30 12:00:00"}},
        {"an hour the zone skips", "Europe/Berlin", {"2006-03-26 02:30:00"}, {"2006-03-26 01:59:59"}},
        {"a log not sorted since an edit", "Europe/Berlin", {"2006-01-01 10:00:00", "2006-03-01 10:00:00"},
         {"2006-01-01 10:00:00", "2006-01-01 10:00:00"}},
        {"a date that is no key", "Europe/Berlin", {"2006-03-01 10:00", "2006-02-01 10:00:00", "2006-01-01 10:00:00"},
         {"", "2006-02-01 10:00:00", "2006-01-01 10:00:00"}},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedTimeZone zone(c.zone);
        std::string log = "<log>";
        for (const std::string& key : c.keys) log += EntryXml(key, "e");
        WriteFile(path(), log + "</log>");
        database.LoadDatabase(path());
        DependantFileList files;
        database.GetDependantFiles(0, files, 0);
        std::vector<std::string> marks;
        for (std::size_t i = 0; i < files.size(); i += 2) {
            EXPECT_EQ(files[i].date, files[i + 1].date);
            marks.push_back(files[i].date == 0 ? "" : DateTimeText(files[i].date));
        }
        EXPECT_EQ(marks, c.marks);
    }
    // In the hour repeated when the clocks go back, the later of the two times.
    ScopedTimeZone berlin("Europe/Berlin");
    WriteFile(path(), "<log>" + EntryXml("2006-10-29 02:30:00", "e") + "</log>");
    database.LoadDatabase(path());
    DependantFileList files;
    database.GetDependantFiles(0, files, 0);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].date, ParseDateTime("2006-10-29 02:30:00"));
    EXPECT_TRUE(boxes.messages().empty());
}

}  // namespace
}  // namespace pixtora
