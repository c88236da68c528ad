#include <gtest/gtest.h>

#include "tests/site/RendererFixture.h"
#include "tests/support/ScopedTimeZone.h"

namespace pixtora::testing {
namespace {

class CalendarTest : public RendererTest {
protected:
    // One line per week: its number, then each day's number, "*" for a day of the month
    // shown and "L" for a day with a link.
    std::vector<std::string> Weeks(const std::string& date) {
        const XmlNode calendar = renderer->GetCalendarNode(ParseDateTime(date), log(), "index.html", "html");
        std::vector<std::string> weeks;
        for (const XmlNode& week : Nodes(calendar, "week")) {
            std::string line = week.attribute("number").value_or("?") + ":";
            for (const XmlNode& day : Nodes(week, "day")) {
                line += " " + day.attribute("number").value_or("?");
                if (day.attribute("curr")) line += "*";
                if (day.attribute("link")) line += "L";
            }
            weeks.push_back(line);
        }
        return weeks;
    }
};

TEST_F(CalendarTest, LaysOutTheMonthInWholeWeeks) {
    LoadDates({"2009-02-10 10:00:00", "2007-01-03 10:00:00", "2006-12-05 10:00:00", "2006-07-01 09:00:00",
               "2006-02-01 12:00:00", "2006-01-30 12:00:00", "2006-01-15 18:00:00", "2006-01-15 08:00:00"});
    struct Case {
        const char* date;
        std::vector<std::string> weeks;
    } cases[] = {
        // 1 January 2006 is a Sunday; the grid ends on Saturday 4 February.
        {"2006-01-20 00:00:00",
         {"2: 1* 2* 3* 4* 5* 6* 7*", "3: 8* 9* 10* 11* 12* 13* 14*", "4: 15*L 16* 17* 18* 19* 20* 21*",
          "5: 22* 23* 24* 25* 26* 27* 28*", "6: 29* 30*L 31* 1L 2 3 4"}},
        // The grid of February 2006 begins on Sunday 29 January.
        {"2006-02-10 00:00:00",
         {"6: 29 30L 31 1*L 2* 3* 4*", "7: 5* 6* 7* 8* 9* 10* 11*", "8: 12* 13* 14* 15* 16* 17* 18*",
          "9: 19* 20* 21* 22* 23* 24* 25*", "10: 26* 27* 28* 1 2 3 4"}},
        // 1 July 2006 is a Saturday: six weeks, 25 June to 5 August.
        {"2006-07-01 09:00:00",
         {"27: 25 26 27 28 29 30 1*L", "28: 2* 3* 4* 5* 6* 7* 8*", "29: 9* 10* 11* 12* 13* 14* 15*",
          "30: 16* 17* 18* 19* 20* 21* 22*", "31: 23* 24* 25* 26* 27* 28* 29*", "32: 30* 31* 1 2 3 4 5"}},
        // The week of Sunday 31 December keeps its number 54 across New Year.
        {"2006-12-24 00:00:00",
         {"49: 26 27 28 29 30 1* 2*", "50: 3* 4* 5*L 6* 7* 8* 9*", "51: 10* 11* 12* 13* 14* 15* 16*",
          "52: 17* 18* 19* 20* 21* 22* 23*", "53: 24* 25* 26* 27* 28* 29* 30*", "54: 31* 1 2 3L 4 5 6"}},
        // February 2009 begins on a Sunday and has exactly four weeks.
        {"2009-02-01 00:00:00",
         {"6: 1* 2* 3* 4* 5* 6* 7*", "7: 8* 9* 10*L 11* 12* 13* 14*", "8: 15* 16* 17* 18* 19* 20* 21*",
          "9: 22* 23* 24* 25* 26* 27* 28*"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(Weeks(c.date), c.weeks);
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(CalendarTest, LinksWeeksAndDaysAndNamesTheMonth) {
    LoadDates({"2006-01-15 18:00:00", "2006-01-15 08:00:00"});
    const XmlNode calendar = renderer->GetCalendarNode(ParseDateTime("2006-01-15 08:00:00"), log(), "index.html", "html");
    EXPECT_EQ(calendar.selectSingleNode("month")->text(), "January 2006");
    EXPECT_EQ(calendar.firstChild().name(), "month");
    const XmlNode week = calendar.selectSingleNode("week[@number = '4']").value();
    EXPECT_EQ(week.attribute("link"), "/photos/2006/04.html");
    EXPECT_EQ(week.firstChild().xml(), "<day number=\"15\" curr=\"true\" link=\"/photos/2006/01/15/index.html\"/>");
    EXPECT_EQ(Nodes(calendar, "week/day[@link]").size(), 1u);

    // A month whose grid holds no entry has only its name.
    EXPECT_EQ(renderer->GetCalendarNode(ParseDateTime("2006-03-10 00:00:00"), log(), "index.html", "html").xml(),
              "<calendar><month>March 2006</month></calendar>");
}

// The week of Sunday 31 December 2006 keeps its number across New Year, but its entries
// of January are on the first weekly page of 2007: with none on the 31st it links there,
// since the page of the 31st's week is never written.
TEST_F(CalendarTest, AWeekAcrossNewYearLinksToTheWeeklyPageThatHoldsItsEntries) {
    struct Case {
        std::vector<std::string> dates;
        std::string link;
    } cases[] = {
        {{"2007-01-03 10:00:00"}, "/photos/2007/01.html"},
        {{"2007-01-03 10:00:00", "2007-01-06 10:00:00"}, "/photos/2007/01.html"},
        {{"2007-01-03 10:00:00", "2006-12-31 10:00:00"}, "/photos/2006/54.html"},
        {{"2006-12-31 10:00:00"}, "/photos/2006/54.html"},
        {{"2006-12-05 10:00:00"}, "/photos/2006/54.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dates.front() + " and " + std::to_string(c.dates.size() - 1) + " more");
        LoadDates(c.dates);
        for (const char* month : {"2006-12-24 00:00:00", "2007-01-10 00:00:00"}) {
            SCOPED_TRACE(month);
            const XmlNode calendar = renderer->GetCalendarNode(ParseDateTime(month), log(), "index.html", "html");
            if (Nodes(calendar, "week").empty()) continue;
            const XmlNode week = calendar.selectSingleNode("week[@number = '54']").value();
            EXPECT_EQ(week.attribute("link"), c.link);
        }
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(CalendarTest, EveryPageOfAMonthGetsItsOwnEqualCopy) {
    LoadDates({"2006-01-15 18:00:00"});
    XmlNode first = renderer->GetCalendarNode(ParseDateTime("2006-01-15 18:00:00"), log(), "index.html", "html");
    const std::string built = first.xml();
    first.setAttribute("changed", "yes");
    first.selectSingleNode("week")->setAttribute("changed", "yes");
    const XmlNode second = renderer->GetCalendarNode(ParseDateTime("2006-01-02 00:00:00"), log(), "index.html", "html");
    EXPECT_EQ(second.xml(), built);
    EXPECT_FALSE(second == first);
    EXPECT_EQ(renderer->calendarCache.size(), 1u);
}

TEST_F(CalendarTest, StepsByCalendarDayAcrossClockChanges) {
    ScopedTimeZone berlin("CET-1CEST,M3.5.0,M10.5.0/3");
    LoadDates({"2006-10-29 12:00:00", "2006-10-29 01:30:00", "2006-04-03 10:00:00", "2006-03-26 03:30:00",
               "2006-03-25 22:00:00"});
    struct Case {
        const char* date;
        std::vector<std::string> weeks;
    } cases[] = {
        // Summer time begins on Sunday 26 March 2006.
        {"2006-03-10 00:00:00",
         {"10: 26 27 28 1* 2* 3* 4*", "11: 5* 6* 7* 8* 9* 10* 11*", "12: 12* 13* 14* 15* 16* 17* 18*",
          "13: 19* 20* 21* 22* 23* 24* 25*L", "14: 26*L 27* 28* 29* 30* 31* 1"}},
        // The grid of April 2006 begins on that very Sunday, before the first of the month.
        {"2006-04-03 10:00:00",
         {"14: 26L 27 28 29 30 31 1*", "15: 2* 3*L 4* 5* 6* 7* 8*", "16: 9* 10* 11* 12* 13* 14* 15*",
          "17: 16* 17* 18* 19* 20* 21* 22*", "18: 23* 24* 25* 26* 27* 28* 29*", "19: 30* 1 2 3 4 5 6"}},
        // Summer time ends on Sunday 29 October 2006: that day is shown once.
        {"2006-10-29 12:00:00",
         {"41: 1* 2* 3* 4* 5* 6* 7*", "42: 8* 9* 10* 11* 12* 13* 14*", "43: 15* 16* 17* 18* 19* 20* 21*",
          "44: 22* 23* 24* 25* 26* 27* 28*", "45: 29*L 30* 31* 1 2 3 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(Weeks(c.date), c.weeks);
    }
    EXPECT_TRUE(Boxes().empty());
}

// In Asuncion midnight of 1 October 1972, a Sunday, did not exist: the clocks went from
// 00:00 to 01:00. The month still starts on that day, whatever was converted before.
TEST_F(CalendarTest, AMonthWhoseFirstMidnightWasSkippedStartsOnItsFirst) {
    ScopedTimeZone asuncion("America/Asuncion");
    LoadDates({"1972-10-05 12:00:00"});
    const std::vector<std::string> october = {
        "41: 1* 2* 3* 4* 5*L 6* 7*", "42: 8* 9* 10* 11* 12* 13* 14*", "43: 15* 16* 17* 18* 19* 20* 21*",
        "44: 22* 23* 24* 25* 26* 27* 28*", "45: 29* 30* 31* 1 2 3 4"};
    for (const char* primer : {"1972-07-15 12:00:00", "1972-12-15 12:00:00"}) {
        SCOPED_TRACE(primer);
        Restart();
        ParseDateTime(primer);
        EXPECT_EQ(Weeks("1972-10-05 12:00:00"), october);
    }
    EXPECT_TRUE(Boxes().empty());
}

// The grids of the first and last months of the range reach into 1969 and 3001 without
// a fault: those days are drawn and linked nowhere, and the week whose Sunday lies before
// the range is named after its first day in it, 31 December 1969 in every zone (the day
// of time 0 west of Greenwich), and links to the weekly page of its first day with an
// entry, as a week across any New Year does.
TEST_F(CalendarTest, DrawsTheFirstAndLastMonthsOfTheRange) {
    struct Case {
        const char* zone;
        const char* entry;
        std::vector<std::string> weeks;
        std::vector<std::string> links;
    } cases[] = {
        {"UTC", "1970-01-01 00:00:00",
         {"53: 28 29 30 31 1*L 2* 3*", "2: 4* 5* 6* 7* 8* 9* 10*", "3: 11* 12* 13* 14* 15* 16* 17*",
          "4: 18* 19* 20* 21* 22* 23* 24*", "5: 25* 26* 27* 28* 29* 30* 31*"},
         {"1970/01", "1970/02", "1970/03", "1970/04", "1970/05"}},
        // Time 0 is 01:00 on 1 January 1970 in Berlin, whose midnight lies before the epoch.
        {"Europe/Berlin", "1970-01-01 01:00:00",
         {"53: 28 29 30 31 1*L 2* 3*", "2: 4* 5* 6* 7* 8* 9* 10*", "3: 11* 12* 13* 14* 15* 16* 17*",
          "4: 18* 19* 20* 21* 22* 23* 24*", "5: 25* 26* 27* 28* 29* 30* 31*"},
         {"1970/01", "1970/02", "1970/03", "1970/04", "1970/05"}},
        // Time 0 is 19:00 on 31 December 1969 in New York.
        {"America/New_York", "1969-12-31 19:00:00",
         {"49: 30 1* 2* 3* 4* 5* 6*", "50: 7* 8* 9* 10* 11* 12* 13*", "51: 14* 15* 16* 17* 18* 19* 20*",
          "52: 21* 22* 23* 24* 25* 26* 27*", "53: 28* 29* 30* 31*L 1 2 3"},
         {"", "", "", "", "1969/53"}},
        {"Pacific/Kiritimati", "3000-12-31 12:00:00",
         {"49: 30 1* 2* 3* 4* 5* 6*", "50: 7* 8* 9* 10* 11* 12* 13*", "51: 14* 15* 16* 17* 18* 19* 20*",
          "52: 21* 22* 23* 24* 25* 26* 27*", "53: 28* 29* 30* 31*L 1 2 3"},
         {"3000/49", "3000/50", "3000/51", "3000/52", "3000/53"}},
        // Kiritimati skipped 31 December 1994 whole; the grid still ends with that
        // Saturday and draws no row of January alone.
        {"Pacific/Kiritimati", "1994-12-15 12:00:00",
         {"49: 27 28 29 30 1* 2* 3*", "50: 4* 5* 6* 7* 8* 9* 10*", "51: 11* 12* 13* 14* 15*L 16* 17*",
          "52: 18* 19* 20* 21* 22* 23* 24*", "53: 25* 26* 27* 28* 29* 30* 31*"},
         {"1994/49", "1994/50", "1994/51", "1994/52", "1994/53"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.entry);
        ScopedTimeZone zone(c.zone);
        LoadDates({c.entry});
        EXPECT_EQ(Weeks(c.entry), c.weeks);
        std::vector<std::string> links;
        for (const XmlNode& week : Nodes(renderer->GetCalendarNode(ParseDateTime(c.entry), log(), "index.html", "html"),
                                         "week")) {
            const std::string link = week.attribute("link").value_or("");
            links.push_back(link.empty() ? link : link.substr(std::string("/photos/").size(), 7));
        }
        EXPECT_EQ(links, c.links);
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(CalendarTest, LeavesOutAnEntryItCannotPlace) {
    // Inside the grid by its text, but hour 25 names no time: the entry is left out of
    // the pages and named once, and its day gets no link.
    LoadDates({"2006-01-20 10:00:00", "2006-01-15 25:00:00"});
    const XmlNode calendar =
        renderer->GetCalendarNode(ParseDateTime("2006-01-20 10:00:00"), log(), "index.html", "html");
    const XmlNodeList linked = Nodes(calendar, "week/day[@link]");
    ASSERT_EQ(linked.size(), 1u);
    EXPECT_EQ(linked[0].attribute("number"), "20");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"The entry 2006-01-15 25:00:00 cannot be read: its date is not a day "
                                                "and time the log can hold. Entries that cannot be read are left out "
                                                "of the pages and named in the log."});
    EXPECT_EQ(renderer->calendarCache.size(), 1u);
}

}  // namespace
}  // namespace pixtora::testing
