/*
 * Tests the monthly navigator of the site renderer, which returns a "monthly" nav listing the
 * months around the month of a given time that have log entries. The shown month is marked
 * current, the nearest earlier month prev and the nearest later month next. Earlier months are
 * listed newest first, then the current month, then later months in ascending order. Each test
 * loads a log through the RendererTest fixture, which starts a fresh renderer, and compares a
 * one-line summary of the nav's files. Results are cached per month in monthNavCache, so the first
 * call for a month decides what later calls for that month return.
 */
#include <gtest/gtest.h>

#include "store/Errors.h"
#include "tests/site/RendererFixture.h"

namespace pixtora::testing {
namespace {

class MonthlyNavigatorTest : public RendererTest {
protected:
    // Each file as its date, with the type after a colon.
    std::string Summary(const char* date, int count) {
        // "index.html" becomes the last part of each file name, as the full XML in
        // MakesEachFileFromItsMonth shows.
        const XmlNode nav = renderer->GetMonthlyNavigatorNode(ParseDateTime(date), "index.html", count, log());
        EXPECT_EQ(nav.attribute("type"), "monthly");
        std::string summary;
        for (const XmlNode& file : Nodes(nav, "file")) {
            // Files without a type attribute get no colon, so "2006-01-01:prev 2006-01-01" would
            // show one typed and one plain file.
            summary += (summary.empty() ? "" : " ") + file.selectSingleNode("date")->text();
            if (auto type = file.attribute("type")) summary += ":" + *type;
        }
        return summary;
    }
};

TEST_F(MonthlyNavigatorTest, ListsTheMonthsWithEntriesAroundTheMonthShown) {
    struct Case {
        const char* name;
        std::vector<std::string> dates;
        const char* date;
        int count;
        const char* files;
    } cases[] = {
        {"one month", {"2006-03-20 10:00:00", "2006-03-02 10:00:00"}, "2006-03-17 10:00:00", 6,
         "2006-03-17:current"},
        {"gap skipped", {"2006-03-20 10:00:00", "2006-01-31 23:59:59"}, "2006-03-17 10:00:00", 6,
         "2006-01-01:prev 2006-03-17:current"},
        {"six of ten",
         {"2006-03-01 00:00:00", "2006-02-01 00:00:00", "2006-01-01 00:00:00", "2005-12-01 00:00:00",
          "2005-11-01 00:00:00", "2005-10-01 00:00:00", "2005-09-01 00:00:00", "2005-08-01 00:00:00",
          "2005-07-01 00:00:00", "2005-06-01 00:00:00", "2005-05-01 00:00:00"},
         "2006-03-05 00:00:00", 6,
         "2006-02-01:prev 2006-01-01 2005-12-01 2005-11-01 2005-10-01 2005-09-01 2006-03-05:current"},
        {"37 months back", {"2006-03-01 00:00:00", "2003-02-28 23:00:00"}, "2006-03-05 00:00:00", 6,
         "2006-03-05:current"},
        {"36 months back", {"2006-03-01 00:00:00", "2003-03-01 00:00:00"}, "2006-03-05 00:00:00", 6,
         "2003-03-01:prev 2006-03-05:current"},
        {"across New Year",
         {"2007-02-01 00:00:00", "2007-01-01 00:00:00", "2006-12-10 00:00:00", "2006-11-30 00:00:00"},
         "2006-12-10 00:00:00", 6, "2006-11-01:prev 2006-12-10:current 2007-01-01:next 2007-02-01"},
        {"back across New Year", {"2006-01-05 00:00:00", "2005-12-31 23:59:59"}, "2006-01-05 00:00:00", 1,
         "2005-12-01:prev 2006-01-05:current"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadDates(c.dates);
        EXPECT_EQ(Summary(c.date, c.count), c.files);
    }
    // None of the cases, including those with no neighbours, shows an error box.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(MonthlyNavigatorTest, MakesEachFileFromItsMonth) {
    LoadDates({"2006-03-17 10:00:00", "2006-01-20 10:00:00"});
    // The file name is the base path /photos/ plus year and month folders plus the given name, and
    // the title is the month's name and year.
    EXPECT_EQ(renderer->GetMonthlyNavigatorNode(ParseDateTime("2006-03-17 10:00:00"), "index.html", 6, log()).xml(),
              "<nav type=\"monthly\"><file filename=\"/photos/2006/01/index.html\" type=\"prev\"><title>January 2006"
              "</title><date>2006-01-01</date></file><file filename=\"/photos/2006/03/index.html\" type=\"current\">"
              "<title>March 2006</title><date>2006-03-17</date></file></nav>");
}

TEST_F(MonthlyNavigatorTest, TheFirstCallOfAMonthDecides) {
    std::vector<std::string> dates;
    for (int month = 12; month >= 1; --month) {
        dates.push_back("2006-" + std::string(month < 10 ? "0" : "") + std::to_string(month) + "-05 10:00:00");
    }
    LoadDates(dates);
    // Twelve months each have one entry on the 5th, so with count 12 every other month of 2006 is
    // listed.
    const std::string first = Summary("2006-03-02 10:00:00", 12);
    EXPECT_EQ(first, "2006-02-01:prev 2006-01-01 2006-03-02:current 2006-04-01:next 2006-05-01 2006-06-01 "
                     "2006-07-01 2006-08-01 2006-09-01 2006-10-01 2006-11-01 2006-12-01");
    // A later March call with count 1 and another date still gives the first result, including the
    // date 2006-03-02. This shows that the cache is keyed by month alone.
    EXPECT_EQ(Summary("2006-03-20 10:00:00", 1), first);

    XmlNode copy = renderer->GetMonthlyNavigatorNode(ParseDateTime("2006-03-20 10:00:00"), "index.html", 1, log());
    // Changing the returned node must not reach the cached nav, which the next call checks.
    copy.selectSingleNode("file")->setAttribute("type", "changed");
    EXPECT_EQ(Summary("2006-03-21 10:00:00", 1), first);
    // All three March calls share one cache entry.
    EXPECT_EQ(renderer->monthNavCache.size(), 1u);
}

TEST_F(MonthlyNavigatorTest, StepsFromMonthToMonth) {
    // Each step lands on midnight of the first day, crossing the year boundary in both directions.
    EXPECT_EQ(DateTimeText(renderer->PrevMonthStart(ParseDateTime("2006-01-15 10:00:00"))), "2005-12-01 00:00:00");
    EXPECT_EQ(DateTimeText(renderer->NextMonthStart(ParseDateTime("2006-12-31 23:59:59"))), "2007-01-01 00:00:00");
    EXPECT_EQ(DateTimeText(renderer->NextMonthStart(ParseDateTime("2006-01-31 10:00:00"))), "2006-02-01 00:00:00");

    // The month before January 1970 cannot be represented.
    EXPECT_THROW(renderer->PrevMonthStart(ParseDateTime("1970-01-15 00:00:00")), TimeConversionError);
}

TEST_F(MonthlyNavigatorTest, WalksOutsideTheRangeAndShowsNothingThere) {
    // At UTC+1 January 1970 starts before the epoch, and the walk goes on into 1969 and,
    // from the last months of the range, into 3003.
    LoadDates({"3000-12-31 23:59:59", "2998-01-01 00:00:00", "1972-12-31 23:00:00", "1970-02-01 00:00:00",
               "1970-01-01 01:00:00"});
    // At UTC+1, January 1970 starts before the epoch. 1972-12 is next although the months between
    // are empty.
    EXPECT_EQ(Summary("1970-02-10 00:00:00", 6), "1970-01-01:prev 1970-02-10:current 1972-12-01:next");
    // 01:00 at UTC+1 is time 0, which is still a valid current month.
    EXPECT_EQ(Summary("1970-01-01 01:00:00", 6), "1970-01-01:current 1970-02-01:next 1972-12-01");
    // 2998-01 is 35 months before 3000-12, within the 36-month walk. The walk past 3000 finds
    // nothing and reports nothing.
    EXPECT_EQ(Summary("3000-12-31 23:59:59", 6), "2998-01-01:prev 3000-12-31:current");
    EXPECT_EQ(Summary("2998-01-01 00:00:00", 6), "2998-01-01:current 3000-12-01:next");
    EXPECT_TRUE(Boxes().empty());
    // Four distinct months were shown: 1970-02, 1970-01, 3000-12 and 2998-01.
    EXPECT_EQ(renderer->monthNavCache.size(), 4u);
}

}  // namespace
}  // namespace pixtora::testing
