// Whole sites of logs at the edges: the first and last days of the range in zones east
// and west of Greenwich, a key in an hour the zone skips, and entries that cannot be read.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "site/EntryPath.h"
#include "store/LocalTime.h"
#include "tests/site/SiteFixture.h"

namespace pixtora::testing {
namespace {

// The entry elements of a page document, as their titles.
std::vector<std::string> EntryTitles(const XmlNode& page) {
    std::vector<std::string> titles;
    for (const XmlNode& title : Nodes(page, ".//entry/title")) titles.push_back(title.text());
    return titles;
}

// The remote paths that the upload list holds more than once.
std::vector<std::string> Repeated(const std::vector<std::string>& paths) {
    std::set<std::string> seen;
    std::vector<std::string> repeated;
    for (const std::string& path : paths) {
        if (!seen.insert(path).second) repeated.push_back(path);
    }
    return repeated;
}

class EdgesOfTheLogTest : public SiteTest {
protected:
    // Renders the whole site into an empty output folder with page documents for pages.
    void RenderDocuments() {
        EmptyOutputFolder();
        UseIdentityTheme();
        renderer->RenderAll();
    }
    // Renders the whole site anew with the sample theme and queues the images, as a
    // publish does.
    void RenderSampleSite() {
        Restart();
        EmptyOutputFolder();
        UseSampleTheme();
        renderer->RenderAll();
        renderer->BuildImageUploadList();
    }
    void EmptyOutputFolder() {
        std::filesystem::remove_all(settings.OutputDirPath);
        std::filesystem::create_directories(settings.OutputDirPath);
    }
};

// A log with entries at time 0, on the first day of the range, in 1970 to 1972 and on
// its last day, 3000-12-31, up to its last second: every page is made in every zone,
// every link of the sample theme's pages leads to a page of the site, and nothing is
// reported. The grids and walks of those pages reach into 1969 and 3001.
TEST_F(EdgesOfTheLogTest, EveryPageOfTheFirstAndLastDaysOfTheRangeIsMade) {
    for (const char* name : {"UTC", "Europe/Berlin", "America/New_York", "Pacific/Kiritimati"}) {
        SCOPED_TRACE(name);
        ScopedTimeZone zone(name);
        const CTime last = std::min(kLatestTime, FirstInstantOfDay(3001, 1, 1) - 1);
        std::vector<std::string> dates = {DateTimeText(last), "3000-12-31 12:00:00", "2999-06-15 12:00:00",
                                          "1972-12-20 12:00:00", "1971-03-10 12:00:00", "1970-06-15 12:00:00",
                                          "1970-01-01 12:00:00", DateTimeText(0)};
        std::sort(dates.rbegin(), dates.rend());
        LoadDates(dates);
        boxes.clear();
        RenderDocuments();
        for (const std::string& name : OutputFiles()) {
            if (name == "rss.xml") continue;
            SCOPED_TRACE(name);
            const XmlNode page = Page(name).documentElement();
            EXPECT_EQ(Nodes(page, "calendar/week[count(day) != 7]").size(), 0u);
            EXPECT_FALSE(Nodes(page, "calendar/week/day[@link]").empty());
        }

        std::vector<std::string> expected;
        for (const std::string& date : dates) {
            const CTime t = ParseDateTime(date);
            expected.push_back(EntryPath(t, EntryPathKind::DailyPage) + "index.html");
            expected.push_back(EntryPath(t, EntryPathKind::WeeklyPage) + ".html");
            expected.push_back(EntryPath(t, EntryPathKind::MonthlyPage) + "index.html");
            expected.push_back(EntryPath(t, EntryPathKind::SinglePage) + ".html");
        }
        expected.push_back("index.html");
        expected.push_back("rss.xml");
        const std::vector<std::string> remote = RemotePaths();
        for (const std::string& page : expected) {
            EXPECT_NE(std::find(remote.begin(), remote.end(), page), remote.end()) << page;
        }
        EXPECT_EQ(Repeated(remote), std::vector<std::string>{});

        RenderSampleSite();
        EXPECT_EQ(LinksToNothing(), std::vector<std::string>{});
        EXPECT_EQ(Boxes(), std::vector<std::string>{});
    }
}

// A log written in Berlin with a key in the hour New York skips when its clocks go
// forward, opened and published in New York: the entry is on its day's page, once,
// beside the day's other entry, and its own page is named after its key.
TEST_F(EdgesOfTheLogTest, AKeyInAnHourTheZoneSkipsIsOnItsDaysPageOnce) {
    LoadLog({Dated("2006-04-02 10:00:00", "Morning"), Dated("2006-04-02 02:30:00", "Night"),
             Dated("2006-04-01 12:00:00", "Before")});
    ScopedTimeZone newYork("America/New_York");
    database.SaveDatabase(settings.DataBaseDirPath + "database.xml");
    Restart();
    boxes.clear();
    UseIdentityTheme();
    renderer->RenderAll();
    EXPECT_EQ(Boxes(), std::vector<std::string>{});

    const std::vector<std::string> remote = RemotePaths();
    EXPECT_EQ(Repeated(remote), std::vector<std::string>{});
    EXPECT_EQ(EntryTitles(Page("2006-04-02-daily.html").documentElement()),
              (std::vector<std::string>{"Morning", "Night"}));
    const XmlNode single = Page("20060402023000.html").documentElement();
    EXPECT_EQ(single.selectSingleNode("entry/title")->text(), "Night");
    EXPECT_EQ(single.selectSingleNode("nav/file[@type = 'current']/title")->text(), "Night");
    EXPECT_NE(std::find(remote.begin(), remote.end(), "2006/04/02/023000.html"), remote.end());
}

// A log edited by hand: one entry of 24 March has no author and the only entry of the
// 22nd no title. They are left out of every page and named once; every other entry of
// their days, week and month is on its pages, and no link leads to a page not made.
TEST_F(EdgesOfTheLogTest, AnEntryThatCannotBeReadIsLeftOutOfItsPagesOnly) {
    ScopedTimeZone berlin("Europe/Berlin");
    TestEntry noAuthor = Dated("2006-03-24 10:00:00", "No author");
    TestEntry noTitle = Dated("2006-03-22 12:00:00", "No title");
    std::string log = "<log>" + EntryXml(Dated("2006-03-27 12:00:00", "Monday"));
    std::string broken = EntryXml(noAuthor);
    broken.replace(broken.find("<author>"), broken.find("</author>") + 9 - broken.find("<author>"), "");
    log += broken + EntryXml(Dated("2006-03-24 09:00:00", "Friday")) +
           EntryXml(Dated("2006-03-23 12:00:00", "Thursday"));
    broken = EntryXml(noTitle);
    broken.replace(broken.find("<title>"), broken.find("</title>") + 8 - broken.find("<title>"), "");
    LoadLogText(log + broken + EntryXml(Dated("2006-03-10 12:00:00", "Earlier")) + "</log>");
    RenderDocuments();

    EXPECT_EQ(Boxes(), std::vector<std::string>{"The entry 2006-03-24 10:00:00 cannot be read: it has no author. "
                                                "Entries that cannot be read are left out of the pages and named in "
                                                "the log."});
    EXPECT_EQ(progress.lines[1], "Skipped the entry 2006-03-24 10:00:00: it has no author.");
    EXPECT_EQ(progress.lines[2], "Skipped the entry 2006-03-22 12:00:00: it has no title.");
    const std::vector<std::string> remote = RemotePaths();
    EXPECT_EQ(std::count(remote.begin(), remote.end(), "2006/03/22/index.html"), 0);
    EXPECT_EQ(std::count(remote.begin(), remote.end(), "2006/03/24/100000.html"), 0);
    EXPECT_EQ(Repeated(remote), std::vector<std::string>{});

    EXPECT_EQ(EntryTitles(Page("200603m.html").documentElement()),
              (std::vector<std::string>{"Monday", "Friday", "Thursday", "Earlier"}));
    EXPECT_EQ(EntryTitles(Page("200603-13.html").documentElement()), (std::vector<std::string>{"Friday", "Thursday"}));
    EXPECT_EQ(EntryTitles(Page("2006-03-24-daily.html").documentElement()), std::vector<std::string>{"Friday"});
    const XmlNode calendar = Page("200603m.html").documentElement().selectSingleNode("calendar").value();
    std::vector<std::string> linked;
    for (const XmlNode& day : Nodes(calendar, "week/day[@link]")) linked.push_back(*day.attribute("number"));
    EXPECT_EQ(linked, (std::vector<std::string>{"10", "23", "24", "27"}));

    RenderSampleSite();
    EXPECT_EQ(LinksToNothing(), std::vector<std::string>{});
}


// A log written in UTC, published in a zone where one of its keys is no time the log
// can hold: before time 0 in Berlin, after the end of 3000 UTC in New York.
struct ForeignKeyCase {
    const char* zone;
    const char* foreign;
    const char* other;
};

// The entry is on the pages of its key's day, week and month and on a page of its own,
// and its images are queued with the other entry's; only the feed, whose dates are
// times, leaves it out, and the progress log says so once. No box.
TEST_F(EdgesOfTheLogTest, AKeyTheZoneCannotHoldIsOnItsPagesAndItsImagesAreQueued) {
    const ForeignKeyCase cases[] = {
        {"Europe/Berlin", "1970-01-01 00:00:00", "2024-03-10 12:00:00"},
        {"America/New_York", "3000-12-31 23:30:00", "2024-03-10 12:00:00"},
    };
    for (const ForeignKeyCase& c : cases) {
        SCOPED_TRACE(c.zone);
        ScopedTimeZone zone(c.zone);
        TestEntry foreign = Dated(c.foreign, "Foreign");
        foreign.imageName = "f.jpg";
        foreign.thumbName = "ft.jpg";
        std::vector<TestEntry> lines = {foreign, Dated(c.other, "Other")};
        if (std::string(c.foreign) < c.other) std::swap(lines[0], lines[1]);
        LoadLog(lines);
        progress.lines.clear();
        boxes.clear();
        RenderDocuments();
        renderer->BuildImageUploadList();

        const std::string day = std::string(c.foreign).substr(0, 10);
        const std::string compact = day.substr(0, 4) + day.substr(5, 2) + day.substr(8, 2);
        const std::string time = std::string(c.foreign).substr(11, 2) + std::string(c.foreign).substr(14, 2) + "00";
        EXPECT_EQ(EntryTitles(Page(day + "-daily.html").documentElement()), std::vector<std::string>{"Foreign"});
        EXPECT_EQ(EntryTitles(Page(compact.substr(0, 6) + "m.html").documentElement()),
                  std::vector<std::string>{"Foreign"});
        EXPECT_EQ(Page(compact + time + ".html").documentElement().selectSingleNode("entry/title")->text(), "Foreign");

        const std::vector<std::string> remote = RemotePaths();
        EXPECT_EQ(std::vector<std::string>(remote.begin(), remote.begin() + 4),
                  (std::string(c.foreign) < c.other
                       ? std::vector<std::string>{"ft.jpg", "f.jpg", "thumb.jpg", "main.jpg"}
                       : std::vector<std::string>{"thumb.jpg", "main.jpg", "ft.jpg", "f.jpg"}));
        EXPECT_EQ(Repeated(remote), std::vector<std::string>{});

        XmlDocument feed;
        ASSERT_TRUE(feed.load(settings.OutputDirPath + "rss.xml"));
        std::vector<std::string> fed;
        for (const XmlNode& title : Nodes(feed.node(), "rss/channel/item/title")) fed.push_back(title.text());
        EXPECT_EQ(fed, std::vector<std::string>{"Other"});
        EXPECT_EQ(std::count(progress.lines.begin(), progress.lines.end(),
                             "Left the entry " + std::string(c.foreign) +
                                 " out of the feed: its date has no time in this time zone."),
                  1);
        EXPECT_EQ(Boxes(), std::vector<std::string>{});

        RenderSampleSite();
        EXPECT_EQ(LinksToNothing(), std::vector<std::string>{});
        EXPECT_EQ(Boxes(), std::vector<std::string>{});
    }
}

// 31 December 1969 is the first day a key can name: the day of time 0 west of Greenwich.
// A log written in New York, published in zones where that day has no time of the log's
// range or only a part of it: its entries are on the index, their day's, week's and
// month's pages and pages of their own, the calendar and the navigators link them, and
// nothing is left out of the pages or shown in a box.
TEST_F(EdgesOfTheLogTest, TheLastDayOf1969IsOnEveryPageInEveryZone) {
    for (const char* name : {"UTC", "Europe/Berlin", "Asia/Tokyo", "America/New_York"}) {
        SCOPED_TRACE(name);
        ScopedTimeZone zone(name);
        LoadLog({Dated("1969-12-31 23:59:59", "Midnight"), Dated("1969-12-31 20:00:00", "Evening")});
        progress.lines.clear();
        boxes.clear();
        RenderDocuments();

        EXPECT_EQ(Boxes(), std::vector<std::string>{});
        EXPECT_EQ(std::count_if(progress.lines.begin(), progress.lines.end(),
                                [](const std::string& line) { return line.rfind("Skipped", 0) == 0; }),
                  0);
        const XmlNode index = Page("index.html").documentElement();
        EXPECT_EQ(EntryTitles(index), (std::vector<std::string>{"Midnight"}));
        for (const char* page : {"1969-12-31-daily.html", "196912-53.html", "196912m.html"}) {
            SCOPED_TRACE(page);
            EXPECT_EQ(EntryTitles(Page(page).documentElement()), (std::vector<std::string>{"Midnight", "Evening"}));
        }
        EXPECT_EQ(Page("19691231200000.html").documentElement().selectSingleNode("entry/title")->text(), "Evening");
        const std::vector<std::string> remote = RemotePaths();
        for (const char* path : {"1969/12/31/index.html", "1969/53.html", "1969/12/index.html",
                                 "1969/12/31/200000.html", "1969/12/31/235959.html"}) {
            EXPECT_EQ(std::count(remote.begin(), remote.end(), path), 1) << path;
        }
        const XmlNode calendar = index.selectSingleNode("calendar").value_or(XmlNode());
        EXPECT_EQ(calendar.selectSingleNode("week[day[@link]]")->attribute("link"), "/photos/1969/53.html");
        EXPECT_EQ(calendar.selectSingleNode("week/day[@link]")->attribute("number"), "31");
        EXPECT_EQ(index.selectSingleNode("nav[@type = 'monthly']/file[@type = 'current']/date")->text(), "1969-12-31");

        RenderSampleSite();
        EXPECT_EQ(LinksToNothing(), std::vector<std::string>{});
        EXPECT_EQ(Boxes(), std::vector<std::string>{});
    }
}

// A log written in New York holds an entry of 31 December 1994, a day Kiritimati
// skipped whole: published there, it is on the pages of that day, apart from the next.
TEST_F(EdgesOfTheLogTest, AKeyOnADayTheZoneSkippedIsOnThatDaysPages) {
    ScopedTimeZone kiritimati("Pacific/Kiritimati");
    LoadLog({Dated("1995-01-01 08:00:00", "New Year"), Dated("1994-12-31 12:00:00", "Skipped"),
             Dated("1994-12-30 12:00:00", "Before")});
    RenderDocuments();
    EXPECT_EQ(EntryTitles(Page("1994-12-31-daily.html").documentElement()), std::vector<std::string>{"Skipped"});
    EXPECT_EQ(EntryTitles(Page("1995-01-01-daily.html").documentElement()), std::vector<std::string>{"New Year"});
    EXPECT_EQ(Page("19941231120000.html").documentElement().selectSingleNode("entry/title")->text(), "Skipped");
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
}

}  // namespace
}  // namespace pixtora::testing
