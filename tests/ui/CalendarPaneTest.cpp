// The calendar pane: bold days, the day's list of thumbnails, the future taken back to
// today, and a click on an entry making it current.

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTextCharFormat>
#include <QToolButton>
#include <ctime>
#include <filesystem>

#include "tests/ui/MainWindowFixture.h"
#include "ui/CalendarPane.h"
#include "ui/ImagePreviewView.h"

namespace pixtora::testing {
namespace {

class CalendarPaneTest : public MainWindowTest {
protected:
    CalendarPaneTest() { UseDatabaseFolder(); }

    QCalendarWidget& Calendar() { return Find<QCalendarWidget>("monthCalendar"); }
    QListWidget& List() { return Find<QListWidget>("entryList"); }

    bool Bold(QDate date) { return Calendar().dateTextFormat(date).fontWeight() == QFont::Bold; }

};

TEST_F(CalendarPaneTest, ListsADaysEntriesTwoToARowInTheLogsOrder) {
    std::vector<LogEntry> entries = {MakeEntry("2006-01-15 10:00:00", "first"),
                                     MakeEntry("2006-01-15 12:00:00", "third"),
                                     MakeEntry("2006-01-15 11:00:00", "second"),
                                     MakeEntry("2006-01-16 09:00:00", "next day")};
    WriteLog(entries);
    // The thumbnail of the entry at 11:00 is missing.
    std::filesystem::remove(databaseFolder() + entries[2].thumbName);
    Start();
    Find<CalendarPane>("calendarPane").ShowDay(ParseDateTime("2006-01-15 18:00:00"));

    // Saved logs stand newest first.
    EXPECT_EQ(ListedTexts(),
              (std::vector<std::string>{"2006-01-15 12:00:00", "2006-01-15 11:00:00", "2006-01-15 10:00:00"}));
    const QPoint positions[] = {{0, 0}, {100, 0}, {0, 104}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(List().visualItemRect(List().item(i)).topLeft(), positions[i]);
        const QImage icon = List().item(i)->icon().pixmap(QSize(92, 69)).toImage();
        EXPECT_EQ(icon.size(), QSize(92, 69));
        const QColor middle = icon.pixelColor(46, 34);
        // Stretched over the whole thumbnail; black for the missing file.
        if (i == 1) {
            EXPECT_EQ(middle, QColor(Qt::black));
        } else {
            EXPECT_GT(middle.red(), 200);
            EXPECT_GT(icon.pixelColor(1, 1).red(), 200);
        }
    }
    EXPECT_EQ(Calendar().selectedDate(), QDate(2006, 1, 15));

    // Choosing another day of the page lists that day.
    ClickDay(QDate(2006, 1, 16));
    EXPECT_EQ(ListedTexts(), (std::vector<std::string>{"2006-01-16 09:00:00"}));
    ClickDay(QDate(2006, 1, 17));
    EXPECT_TRUE(ListedTexts().empty());
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(CalendarPaneTest, OpensOnTodayWithTodaysEntries) {
    const std::string today = QDate::currentDate().toString("yyyy-MM-dd").toStdString();
    WriteLog({MakeEntry(today + " 00:00:00", ""), MakeEntry(today + " 00:00:01", ""),
              MakeEntry(today + " 00:00:02", "")});
    Start();
    QTest::qWait(50);
    EXPECT_EQ(Calendar().selectedDate(), QDate::currentDate());
    EXPECT_TRUE(Bold(QDate::currentDate()));
    ASSERT_EQ(List().count(), 3);
    EXPECT_EQ(List().item(0)->text().toStdString(), today + " 00:00:02");
    const QPoint positions[] = {{0, 0}, {100, 0}, {0, 104}};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(List().visualItemRect(List().item(i)).topLeft(), positions[i]);
}

TEST_F(CalendarPaneTest, BoldDaysFollowThePageShown) {
    WriteLog({MakeEntry("2006-01-03 08:00:00", ""), MakeEntry("2006-01-20 08:00:00", ""),
              MakeEntry("2006-01-31 23:30:00", ""), MakeEntry("2006-02-14 12:00:00", ""),
              MakeEntry("2006-03-01 00:00:00", ""), MakeEntry("2006-03-20 00:00:00", "")});
    Start();
    Find<CalendarPane>("calendarPane").ShowDay(ParseDateTime("2006-01-10 12:00:00"));
    EXPECT_TRUE(Bold(QDate(2006, 1, 3)));
    EXPECT_TRUE(Bold(QDate(2006, 1, 20)));
    EXPECT_TRUE(Bold(QDate(2006, 1, 31)));
    EXPECT_FALSE(Bold(QDate(2006, 1, 4)));
    EXPECT_FALSE(Bold(QDate(2006, 2, 1)));

    QTest::mouseClick(Calendar().findChild<QToolButton*>("qt_calendar_nextmonth"), Qt::LeftButton);
    EXPECT_EQ(Calendar().monthShown(), 2);
    // February's page starts with January's last days and ends with March's first.
    EXPECT_TRUE(Bold(QDate(2006, 1, 31)));
    EXPECT_TRUE(Bold(QDate(2006, 2, 14)));
    EXPECT_TRUE(Bold(QDate(2006, 3, 1)));
    EXPECT_FALSE(Bold(QDate(2006, 1, 30)));
    EXPECT_FALSE(Bold(QDate(2006, 2, 15)));
    EXPECT_FALSE(Bold(QDate(2006, 3, 2)));
    // Paging lists nothing new.
    EXPECT_TRUE(ListedTexts().empty());
}

TEST_F(CalendarPaneTest, PagingOrClickingIntoTheFutureSelectsToday) {
    Start();
    const QDate today = QDate::currentDate();
    QTest::mouseClick(Calendar().findChild<QToolButton*>("qt_calendar_nextmonth"), Qt::LeftButton);
    EXPECT_EQ(Calendar().selectedDate(), today);
    EXPECT_EQ(Calendar().monthShown(), today.month());
    EXPECT_EQ(Calendar().yearShown(), today.year());

    ClickDay(today.addDays(1));
    EXPECT_EQ(Calendar().selectedDate(), today);
    EXPECT_EQ(Calendar().monthShown(), today.month());

    QTest::mouseClick(Calendar().findChild<QToolButton*>("qt_calendar_prevmonth"), Qt::LeftButton);
    ClickDay(today.addMonths(-1));
    EXPECT_EQ(Calendar().selectedDate(), today.addMonths(-1));
}

struct ClockChangeDay {
    const char* zone;
    QDate day;
};

// The day the clocks go back lasts 25 hours and the day they go forward 23: a click on
// either lists its entries, whatever day was shown before.
TEST_F(CalendarPaneTest, ClickingADayOfAClockChangeListsItsEntries) {
    const ClockChangeDay cases[] = {
        {"Europe/Berlin", QDate(2006, 10, 29)},
        {"Europe/Berlin", QDate(2006, 3, 26)},
        {"America/New_York", QDate(2009, 11, 1)},
        {"America/New_York", QDate(2009, 3, 8)},
    };
    for (const ClockChangeDay& c : cases) {
        const auto noon = [](QDate day) { return day.toString("yyyy-MM-dd").toStdString() + " 12:00:00"; };
        SCOPED_TRACE(c.zone + std::string(" ") + noon(c.day));
        ScopedTimeZone zone(c.zone);
        std::filesystem::remove(databaseFolder() + "database.xml");
        WriteLog({MakeEntry(noon(c.day.addDays(-1)), ""), MakeEntry(noon(c.day), ""), MakeEntry(noon(c.day.addDays(1)), "")});
        Start();
        for (const QDate shown : {c.day.addMonths(-5), c.day.addMonths(-1)}) {
            Find<CalendarPane>("calendarPane").ShowDay(ParseDateTime(noon(shown)));
            Find<CalendarPane>("calendarPane").ShowDay(ParseDateTime(noon(c.day.addDays(1))));
            ClickDay(c.day);
            EXPECT_EQ(ListedTexts(), std::vector<std::string>{noon(c.day)});
            EXPECT_TRUE(Bold(c.day));
        }
    }
    EXPECT_TRUE(messages.messages().empty());
}

// A typed date that gives no date dates the entry 0: its day is the local day of the
// epoch, 31 December 1969 west of Greenwich, and the calendar reaches it.
TEST_F(CalendarPaneTest, TheDayOfAnEntryDated0CanBeChosen) {
    for (const char* name : {"Europe/Berlin", "America/New_York"}) {
        SCOPED_TRACE(name);
        ScopedTimeZone zone(name);
        std::filesystem::remove(databaseFolder() + "database.xml");
        WriteLog({MakeEntry(DateTimeText(0), "undated"), MakeEntry("1970-01-20 12:00:00", "")});
        Start();
        Find<CalendarPane>("calendarPane").ShowDay(ParseDateTime("1970-01-20 12:00:00"));
        EXPECT_EQ(ListedTexts(), std::vector<std::string>{"1970-01-20 12:00:00"});
        const QDate epochDay = QDate::fromString(QString::fromStdString(FormatTime(0, "%Y-%m-%d")), "yyyy-MM-dd");
        EXPECT_TRUE(Bold(epochDay));
        ClickDay(epochDay);
        EXPECT_EQ(ListedTexts(), std::vector<std::string>{DateTimeText(0)});
        ClickEntry(0);
        EXPECT_EQ(Find<QLineEdit>("titleEdit").text(), "undated");
    }
    EXPECT_TRUE(messages.messages().empty());
}

// 31 December 1969 is the first day a key can name, the day of time 0 west of Greenwich.
// In every zone the calendar shows it bold on the page of January 1970 and a click
// lists its entry, also where no time of the log lies on that day.
TEST_F(CalendarPaneTest, TheLastDayOf1969CanBeChosenInEveryZone) {
    {
        ScopedTimeZone newYork("America/New_York");
        WriteLog({MakeEntry("1970-01-20 12:00:00", ""), MakeEntry("1969-12-31 20:00:00", "New Year's Eve")});
    }
    for (const char* name : {"UTC", "Europe/Berlin", "Asia/Tokyo", "America/New_York"}) {
        SCOPED_TRACE(name);
        ScopedTimeZone zone(name);
        Start();
        Find<CalendarPane>("calendarPane").ShowDay(QDate(1970, 1, 20));
        EXPECT_TRUE(Bold(QDate(1969, 12, 31)));
        ClickDay(QDate(1969, 12, 31));
        EXPECT_EQ(Calendar().selectedDate(), QDate(1969, 12, 31));
        EXPECT_EQ(ListedTexts(), std::vector<std::string>{"1969-12-31 20:00:00"});
        ClickEntry(0);
        EXPECT_EQ(Find<QLineEdit>("titleEdit").text(), "New Year's Eve");
    }
    EXPECT_TRUE(messages.messages().empty());
}

// The last day of the log's range lists its entries and shows them bold in every zone,
// although the end of that day, 3001-01-01 00:00, lies outside the range.
TEST_F(CalendarPaneTest, TheLastDayOfTheRangeListsItsEntries) {
    for (const char* name : {"Europe/Berlin", "America/New_York"}) {
        SCOPED_TRACE(name);
        ScopedTimeZone zone(name);
        std::filesystem::remove(databaseFolder() + "database.xml");
        WriteLog({MakeEntry("3000-12-31 12:00:00", "last day"), MakeEntry("3000-12-01 12:00:00", "")});
        Start();
        Find<CalendarPane>("calendarPane").ShowDay(ParseDateTime("3000-12-31 12:00:00"));
        EXPECT_EQ(ListedTexts(), std::vector<std::string>{"3000-12-31 12:00:00"});
        EXPECT_TRUE(Bold(QDate(3000, 12, 31)));
        EXPECT_TRUE(Bold(QDate(3000, 12, 1)));
        ClickEntry(0);
        EXPECT_EQ(Find<QLineEdit>("titleEdit").text(), "last day");
    }
    EXPECT_TRUE(messages.messages().empty());
}

// An entry dated 0 (01:00 on 1 January 1970 in Berlin) is an entry like any other: its
// title is edited and kept, and Delete removes it.
TEST_F(CalendarPaneTest, AnEntryDated0IsEditedAndDeleted) {
    ScopedTimeZone berlin("Europe/Berlin");
    WriteLog({MakeEntry(DateTimeText(0), "undated")});
    Start();
    Find<CalendarPane>("calendarPane").ShowDay(0);
    ClickEntry(0);
    auto& title = Find<QLineEdit>("titleEdit");
    title.setFocus();
    title.selectAll();
    QTest::keyClicks(&title, "dated at last");
    ClickEntry(0);
    EXPECT_EQ(title.text(), "dated at last");
    Click("deleteAction");
    EXPECT_TRUE(ListedTexts().empty());
    EXPECT_TRUE(messages.messages().empty());
}

// A log written in Berlin holds a key in the hour New York skips when its clocks go
// forward. In New York the entry is listed under its own time, opened, edited in its
// place and deleted.
TEST_F(CalendarPaneTest, AKeyInAnHourTheZoneSkipsIsListedAndEditedByItsText) {
    {
        ScopedTimeZone berlin("Europe/Berlin");
        WriteLog({MakeEntry("2006-04-02 10:00:00", "Morning"), MakeEntry("2006-04-02 02:30:00", "Night")});
    }
    ScopedTimeZone newYork("America/New_York");
    Start();
    Find<CalendarPane>("calendarPane").ShowDay(ParseDateTime("2006-04-02 12:00:00"));
    EXPECT_EQ(ListedTexts(), (std::vector<std::string>{"2006-04-02 10:00:00", "2006-04-02 02:30:00"}));
    ClickEntry(1);
    auto& title = Find<QLineEdit>("titleEdit");
    EXPECT_EQ(title.text(), "Night");
    title.setFocus();
    title.selectAll();
    QTest::keyClicks(&title, "Night, edited");
    ClickEntry(0);
    EXPECT_EQ(title.text(), "Morning");
    ClickEntry(1);
    EXPECT_EQ(title.text(), "Night, edited");
    EXPECT_EQ(ListedTexts().size(), 2u);
    Click("deleteAction");
    EXPECT_EQ(ListedTexts(), std::vector<std::string>{"2006-04-02 10:00:00"});
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(CalendarPaneTest, ClickingAnEntryMakesItCurrent) {
    LogEntry entry = MakeEntry("2006-01-15 10:00:00", "Harbour");
    WriteLog({entry, MakeEntry("2006-01-15 11:00:00", "Dunes")});
    WritePhoto(databaseFolder() + entry.imageName, 500, 375, "");
    Start();
    Find<CalendarPane>("calendarPane").ShowDay(entry.date);
    // Paged away, the list still shows the day; a click brings its month back.
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(Calendar().findChild<QToolButton*>("qt_calendar_prevmonth"), Qt::LeftButton);
    }

    ASSERT_EQ(List().count(), 2);
    auto& preview = Find<ImagePreviewView>("previewView");
    const auto previewCentre = [&] {
        return preview.viewport()->grab().toImage().pixelColor(preview.viewport()->rect().center());
    };
    EXPECT_EQ(previewCentre(), QColor(100, 100, 110));
    ClickEntry(1);
    EXPECT_EQ(Find<QLineEdit>("titleEdit").text(), "Harbour");
    EXPECT_EQ(Calendar().selectedDate(), QDate(2006, 1, 15));
    EXPECT_EQ(Calendar().monthShown(), 1);
    EXPECT_TRUE(Bold(QDate(2006, 1, 15)));
    EXPECT_NE(previewCentre(), QColor(100, 100, 110));
    // Delete now removes the clicked entry.
    Click("deleteAction");
    EXPECT_EQ(ListedTexts(), (std::vector<std::string>{"2006-01-15 11:00:00"}));
    EXPECT_TRUE(Bold(QDate(2006, 1, 15)));
}


// A log written in one zone, opened in another where one of its keys is no time the log
// can hold: its day lists it beside the day's other entry and shows bold, and the entry
// is opened, edited and deleted like any other, all without a box; the day stays shown.
struct ForeignKeyCase {
    const char* writtenIn;
    const char* zone;
    const char* foreign;
    const char* other;
};

TEST_F(CalendarPaneTest, AKeyTheZoneCannotHoldIsListedEditedAndDeleted) {
    const ForeignKeyCase cases[] = {
        {"UTC", "Europe/Berlin", "1970-01-01 00:30:00", "1970-01-01 12:00:00"},
        {"UTC", "America/New_York", "3000-12-31 23:30:00", "3000-12-31 12:00:00"},
        // Time 3600 in New York; in Berlin no time of the log lies on that day.
        {"America/New_York", "Europe/Berlin", "1969-12-31 20:00:00", "1969-12-31 19:30:00"},
    };
    for (const ForeignKeyCase& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.foreign);
        std::filesystem::remove(databaseFolder() + "database.xml");
        {
            ScopedTimeZone writer(c.writtenIn);
            WriteLog({MakeEntry(c.foreign, "Foreign"), MakeEntry(c.other, "Other")});
        }
        ScopedTimeZone zone(c.zone);
        Start();
        const QDate day = QDate::fromString(QString::fromLatin1(c.other).left(10), "yyyy-MM-dd");
        Find<CalendarPane>("calendarPane").ShowDay(day);
        std::vector<std::string> both = {c.foreign, c.other};
        std::sort(both.rbegin(), both.rend());
        EXPECT_EQ(ListedTexts(), both);
        EXPECT_EQ(Calendar().selectedDate(), day);
        EXPECT_TRUE(Bold(day));

        const int foreign = both[0] == c.foreign ? 0 : 1;
        ClickEntry(foreign);
        auto& title = Find<QLineEdit>("titleEdit");
        EXPECT_EQ(title.text(), "Foreign");
        EXPECT_EQ(Calendar().selectedDate(), day);
        title.setFocus();
        title.selectAll();
        QTest::keyClicks(&title, "Foreign, edited");
        ClickEntry(1 - foreign);
        EXPECT_EQ(title.text(), "Other");
        ClickEntry(foreign);
        EXPECT_EQ(title.text(), "Foreign, edited");
        Click("saveAction");
        Click("deleteAction");
        EXPECT_EQ(ListedTexts(), std::vector<std::string>{c.other});
        EXPECT_EQ(Calendar().selectedDate(), day);
        EXPECT_TRUE(messages.messages().empty());
    }
}

// A log written in New York holds an entry on a day that the zone it is opened in
// skipped whole. That day lists it and shows bold, the next day lists only its own
// entries, and the entry is opened, edited and deleted, after which its day stays shown.
struct SkippedDayCase {
    const char* zone;
    QDate skipped;
};

TEST_F(CalendarPaneTest, AnEntryOnADayTheZoneSkippedIsListedOnThatDayEditedAndDeleted) {
    const SkippedDayCase cases[] = {
        {"Pacific/Kiritimati", QDate(1994, 12, 31)},
        {"Pacific/Apia", QDate(2011, 12, 30)},
        {"Pacific/Fakaofo", QDate(2011, 12, 30)},
        {"Pacific/Kwajalein", QDate(1993, 8, 21)},
    };
    for (const SkippedDayCase& c : cases) {
        const auto at = [](QDate day, const char* time) { return day.toString("yyyy-MM-dd").toStdString() + time; };
        const std::string key = at(c.skipped, " 12:00:00");
        SCOPED_TRACE(c.zone + std::string(" ") + key);
        std::filesystem::remove(databaseFolder() + "database.xml");
        {
            ScopedTimeZone newYork("America/New_York");
            WriteLog({MakeEntry(at(c.skipped.addDays(-1), " 12:00:00"), "Before"), MakeEntry(key, "Skipped"),
                      MakeEntry(at(c.skipped.addDays(1), " 08:00:00"), "After")});
        }
        ScopedTimeZone zone(c.zone);
        Start();
        Find<CalendarPane>("calendarPane").ShowDay(ParseDateTime(at(c.skipped.addDays(-1), " 12:00:00")));
        EXPECT_TRUE(Bold(c.skipped));
        ClickDay(c.skipped);
        EXPECT_EQ(ListedTexts(), std::vector<std::string>{key});
        ClickDay(c.skipped.addDays(1));
        EXPECT_EQ(ListedTexts(), std::vector<std::string>{at(c.skipped.addDays(1), " 08:00:00")});

        ClickDay(c.skipped);
        ClickEntry(0);
        auto& title = Find<QLineEdit>("titleEdit");
        EXPECT_EQ(title.text(), "Skipped");
        EXPECT_EQ(Calendar().selectedDate(), c.skipped);
        title.setFocus();
        title.selectAll();
        QTest::keyClicks(&title, "Skipped, edited");
        ClickEntry(0);
        EXPECT_EQ(title.text(), "Skipped, edited");
        // The day stays shown, although this zone has no time on it.
        Click("deleteAction");
        EXPECT_EQ(Calendar().selectedDate(), c.skipped);
        EXPECT_TRUE(ListedTexts().empty());
        EXPECT_FALSE(Bold(c.skipped));
        EXPECT_TRUE(Find<QLineEdit>("titleEdit").text().isEmpty());
        EXPECT_TRUE(messages.messages().empty());
    }
}

}  // namespace
}  // namespace pixtora::testing
