#include <gtest/gtest.h>

#include <algorithm>

#include "site/EntryPath.h"
#include "tests/site/SiteFixture.h"

namespace pixtora::testing {
namespace {

// About thirty entries over three months and a year boundary, newest first, with two
// entries on some days; 31 December 2006 is a Sunday.
std::vector<std::string> LogDates() {
    std::vector<std::string> dates;
    CTime t = ParseDateTime("2007-01-20 18:30:00");
    const CTime end = ParseDateTime("2006-11-25 00:00:00");
    for (int i = 0; t > end; ++i) {
        dates.push_back(DateTimeText(t));
        t -= (i % 3 == 0) ? 5 * 3600 : 50 * 3600;
    }
    dates.push_back("2006-12-31 12:00:00");
    dates.push_back("2007-01-01 09:00:00");
    std::sort(dates.rbegin(), dates.rend());
    return dates;
}

class SiteEndToEndTest : public SiteTest {
protected:
    SiteEndToEndTest() {
        settings.DateFormat = "%d %B %Y, %H:%M";
        std::vector<TestEntry> entries;
        for (const std::string& date : LogDates()) {
            TestEntry entry = Dated(date, "Photo " + date.substr(0, 10));
            const std::string stamp = FormatTime(ParseDateTime(date), "%Y/%m/%d/%H%M%S");
            entry.imageName = stamp + "_p.jpg";
            entry.thumbName = stamp + "t_p.jpg";
            entry.imageSize = "500x375";
            entry.thumbSize = "140x105";
            entries.push_back(entry);
        }
        LoadLog(entries);
    }

    void Publish() {
        renderer->RenderAll();
        renderer->BuildImageUploadList();
    }

    // What the upload list must hold, from the log's dates alone: the images oldest entry
    // first, then the index, the days, weeks and months newest first, the feed, the
    // single pages and the theme's files.
    static std::vector<std::string> ExpectedUploads() {
        const std::vector<std::string> dates = LogDates();
        std::vector<std::string> expected;
        for (auto it = dates.rbegin(); it != dates.rend(); ++it) {
            const std::string stamp = FormatTime(ParseDateTime(*it), "%Y/%m/%d/%H%M%S");
            expected.push_back(stamp + "t_p.jpg");
            expected.push_back(stamp + "_p.jpg");
        }
        expected.push_back("index.html");
        for (const EntryPathKind kind : {EntryPathKind::DailyPage, EntryPathKind::WeeklyPage, EntryPathKind::MonthlyPage}) {
            for (const std::string& date : dates) {
                std::string path = EntryPath(ParseDateTime(date), kind);
                path += kind == EntryPathKind::WeeklyPage ? ".html" : "index.html";
                if (std::find(expected.begin(), expected.end(), path) == expected.end()) expected.push_back(path);
            }
        }
        expected.push_back("rss.xml");
        for (const std::string& date : dates) expected.push_back(EntryPath(ParseDateTime(date), EntryPathKind::SinglePage) + ".html");
        expected.push_back("style.css");
        expected.push_back("images/logo.gif");
        return expected;
    }
};

TEST_F(SiteEndToEndTest, RendersACompleteSiteWithTheSampleTheme) {
    UseSampleTheme();
    Publish();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(progress.lines.size() == 6u) << ::testing::PrintToString(progress.lines);

    const std::vector<std::string> remote = RemotePaths();
    EXPECT_EQ(remote, ExpectedUploads());

    // Every page and the feed lie in the output folder, and nothing else does.
    std::vector<std::string> local;
    for (const UploadItem& item : renderer->uploads) {
        if (item.localPath.rfind(settings.OutputDirPath, 0) == 0) local.push_back(item.localPath.substr(settings.OutputDirPath.size()));
    }
    std::sort(local.begin(), local.end());
    EXPECT_EQ(OutputFiles(), local);

    // Every link of every page names a file that the publish uploads.
    for (const std::string& name : local) {
        if (name == "rss.xml") continue;
        SCOPED_TRACE(name);
        const std::string page = ReadFile(settings.OutputDirPath + name);
        EXPECT_NE(page.find("<html>"), std::string::npos);
        EXPECT_EQ(page.find("\n\n"), std::string::npos);
    }
    EXPECT_GT(PageLinks().size(), 1000u);
    EXPECT_EQ(LinksToNothing(), std::vector<std::string>{});

    // The pages show what their documents hold.
    const std::string single = ReadFile(settings.OutputDirPath + "20061231120000.html");
    for (const char* shown : {"Photo 2006-12-31", "31 December 2006, 12:00", "/photos/2006/12/31/index.html",
                              "/photos/2006/54.html", "/photos/2006/12/index.html", "061231120000", "061231",
                              "/photos/2006/12/31/120000_p.jpg", "class=\"current\"", "class=\"prev\"",
                              "class=\"next\"", "<caption>December 2006</caption>", "class=\"curr\"", "Pictures of my days"}) {
        EXPECT_NE(single.find(shown), std::string::npos) << shown;
    }
}

TEST_F(SiteEndToEndTest, PageDocumentsAsTheStylesheetsSeeThem) {
    UseIdentityTheme();
    Publish();
    EXPECT_EQ(RemotePaths(), ExpectedUploads());
    for (const std::string& name : OutputFiles()) {
        if (name == "rss.xml") continue;
        SCOPED_TRACE(name);
        const XmlNode page = Page(name).documentElement();
        EXPECT_EQ(page.name(), "page");
        EXPECT_EQ(page.selectSingleNode("title")->text(), "My Photos");
        EXPECT_EQ(Nodes(page, "calendar").size(), 1u);
        EXPECT_FALSE(Nodes(page, "calendar/week/day[@link]").empty());
        EXPECT_EQ(Nodes(page, "calendar/week[count(day) != 7]").size(), 0u);
    }
    // The index: the newest entry, 100 neighbours at most, 12 months on each side.
    const XmlNode index = Page("index.html").documentElement();
    EXPECT_EQ(index.selectSingleNode("entry")->attribute("permalink"), "/photos/2007/01/20/183000.html");
    EXPECT_EQ(Nodes(index, "nav[@type = 'single']/file").size(), LogDates().size());
    EXPECT_EQ(Nodes(index, "nav[@type = 'monthly']/file").size(), 3u);

    // The week across New Year is two weekly pages; the monthly page of December holds
    // every day of December that has entries.
    const XmlNode december = Page("200612m.html").documentElement();
    EXPECT_EQ(december.selectSingleNode("month")->attribute("date"), "December 2006");
    EXPECT_EQ(december.selectSingleNode("month/day")->attribute("datestd"), "2006-12-31");
    EXPECT_EQ(Page("200612-54.html").documentElement().selectSingleNode("week")->attribute("number"), "54");
    EXPECT_EQ(Page("200701-1.html").documentElement().selectSingleNode("week/day[last()]")->attribute("datestd"),
              "2007-01-01");
    EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace pixtora::testing
