/*
 * Checks how RenderDWM and GetDailyWeeklyMonthlyNodes split a log into day, week and month groups,
 * and which pages, local files and reports come out of them. The fixture renders with the identity
 * theme, so Page() can read each written file back as its page document. Tests load a log first,
 * then either collect the group documents through the Into() sinks and flatten them with
 * Summary(), or call Render() and check the upload queue, the progress lines and the boxes. A test
 * that publishes twice calls Restart() in between, and clears boxes and progress first so that the
 * second publish is counted alone.
 */
#include <gtest/gtest.h>

#include "store/Errors.h"
#include "tests/site/SiteFixture.h"

namespace pixtora::testing {
namespace {

class DayWeekMonthTest : public SiteTest {
protected:
    DayWeekMonthTest() { UseIdentityTheme(); }

    // Tests expect 1 when the pages were made, even when there were none, and 0 when a stylesheet
    // could not be read.
    int Render() { return renderer->RenderDWM("daily.xsl", "weekly.xsl", "monthly.xsl", "html", "index.html"); }

    // A sink that collects the documents.
    static GroupSink Into(DocumentList& list) {
        // The lambda holds the list by reference, so the list must outlive every call of the
        // returned sink.
        return [&list](XmlDocument& document) { list.push_back(document); };
    }

    // The datestd of each document's element, with its entries' titles.
    static std::string Summary(const DocumentList& list) {
        std::string summary;
        // Documents are joined with " | ". Each adds its element name, its datestd or "?" when
        // that is missing, then the title of each entry below it, for example "day 2006-12-31
        // Entry 1 Entry 2".
        for (const XmlDocument& document : list) {
            const XmlNode group = document.documentElement();
            summary += (summary.empty() ? "" : " | ") + group.name() + " " + group.attribute("datestd").value_or("?");
            for (const XmlNode& entry : Nodes(group, ".//entry")) summary += " " + entry.selectSingleNode("title")->text();
        }
        return summary;
    }
};

TEST_F(DayWeekMonthTest, GroupsEveryEntryByDayWeekAndMonth) {
    settings.DateFormat = "%H";
    LoadDates({"2007-01-01 10:00:00", "2006-12-31 18:00:00", "2006-12-31 09:00:00", "2006-12-02 10:00:00"});
    DocumentList days, weeks, months;
    // Entry 0 of 1 January 2007 forms its own week, apart from the week of 31 December, while both
    // December days share one month group.
    EXPECT_EQ(renderer->GetDailyWeeklyMonthlyNodes("html", "index.html", log(), Into(days), Into(weeks), Into(months)), 1);
    EXPECT_EQ(Summary(days), "day 2007-01-01 Entry 0 | day 2006-12-31 Entry 1 Entry 2 | day 2006-12-02 Entry 3");
    EXPECT_EQ(Summary(weeks), "week 2007-01-01 Entry 0 | week 2006-12-31 Entry 1 Entry 2 | week 2006-12-02 Entry 3");
    EXPECT_EQ(Summary(months), "month 2007-01-01 Entry 0 | month 2006-12-31 Entry 1 Entry 2 Entry 3");

    // Attributes in their order; the group's date is that of its newest entry.
    const auto head = [](const XmlNode& element) { return element.xml().substr(0, element.xml().find('>') + 1); };
    // The week of 31 December 2006 keeps number 54 and the weekly page of 2006.
    EXPECT_EQ(head(weeks[1].documentElement()),
              "<week number=\"54\" datestd=\"2006-12-31\" date=\"Week 54, 2006\" permalink=\"/photos/2006/54.html\">");
    const XmlNode month = months[1].documentElement();
    EXPECT_EQ(head(month), "<month datestd=\"2006-12-31\" date=\"December 2006\" permalink=\"/photos/2006/12/index.html\">");
    EXPECT_EQ(head(days[1].documentElement()),
              "<day date=\"Sunday, December 31, 2006\" datestd=\"2006-12-31\" permalink=\"/photos/2006/12/31/index.html\">");
    // Every day is built three times with equal content.
    const std::string day = days[1].documentElement().xml();
    EXPECT_EQ(weeks[1].documentElement().firstChild().xml(), day);
    EXPECT_EQ(month.firstChild().xml(), day);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DayWeekMonthTest, LeavesOutAnEntryItCannotReadAndKeepsTheOthers) {
    // The undated entry is the second of the log. The box counts entries from 1, so it names
    // "Entry 2".
    LoadLogText("<log>" + EntryXml(Dated("2006-02-16 10:00:00", "A")) + "<entry><title>C</title></entry>" +
                EntryXml(Dated("2006-02-15 10:00:00", "B")) + "</log>");
    DocumentList days, weeks, months;
    renderer->GetDailyWeeklyMonthlyNodes("html", "index.html", log(), Into(days), Into(weeks), Into(months));
    EXPECT_EQ(Summary(days), "day 2006-02-16 A | day 2006-02-15 B");
    EXPECT_EQ(Summary(weeks), "week 2006-02-16 A B");
    EXPECT_EQ(Summary(months), "month 2006-02-16 A B");
    const std::vector<std::string> box = {"Entry 2 of the log cannot be read: it has no date. Entries that cannot be "
                                          "read are left out of the pages and named in the log."};
    EXPECT_EQ(Boxes(), box);

    // The pages of every group, and the entry named once per publish.
    boxes.clear();
    progress.lines.clear();
    Restart();
    Render();
    // Entry C gets no page, and its neighbours still share week 08 and the February month page.
    EXPECT_EQ(RemotePaths(), (std::vector<std::string>{"2006/02/16/index.html", "2006/02/15/index.html", "2006/08.html",
                                                        "2006/02/index.html"}));
    EXPECT_EQ(Boxes(), box);
    EXPECT_EQ(progress.lines, std::vector<std::string>{"Skipped entry 2 of the log: it has no date."});
}

// A log that is not in order, as a failed sort leaves it: every day, week and month is
// still one page holding all its entries, named after the first of them.
TEST_F(DayWeekMonthTest, GathersEachGroupOnceWhateverTheOrder) {
    LoadDates({"2006-02-16 10:00:00", "2006-02-15 10:00:00", "2006-01-10 10:00:00", "2006-02-16 08:00:00"});
    DocumentList days, weeks, months;
    // Entry 3 is far from Entry 0 in the log but lands in the same day group. Week and month
    // groups take the date of the first entry gathered, 2006-02-16.
    renderer->GetDailyWeeklyMonthlyNodes("html", "index.html", log(), Into(days), Into(weeks), Into(months));
    EXPECT_EQ(Summary(days), "day 2006-02-16 Entry 0 Entry 3 | day 2006-02-15 Entry 1 | day 2006-01-10 Entry 2");
    EXPECT_EQ(Summary(weeks), "week 2006-02-16 Entry 0 Entry 3 Entry 1 | week 2006-01-10 Entry 2");
    EXPECT_EQ(Summary(months), "month 2006-02-16 Entry 0 Entry 3 Entry 1 | month 2006-01-10 Entry 2");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DayWeekMonthTest, NamesAndQueuesThePagesNewestFirst) {
    LoadDates({"2006-02-20 10:00:00", "2006-02-14 10:00:00"});
    EXPECT_EQ(Render(), 1);
    // All daily pages come first, then the weekly pages, then the monthly pages, each newest
    // first.
    EXPECT_EQ(RemotePaths(), (std::vector<std::string>{"2006/02/20/index.html", "2006/02/14/index.html", "2006/09.html",
                                                        "2006/08.html", "2006/02/index.html"}));
    // Local names differ from remote paths. The week number is not zero-padded ("200602-9" for
    // remote "2006/09") and the month page ends in "m".
    const std::vector<std::string> local = {"2006-02-20-daily.html", "2006-02-14-daily.html", "200602-9.html",
                                            "200602-8.html", "200602m.html"};
    for (std::size_t i = 0; i < local.size(); ++i) {
        EXPECT_EQ(renderer->uploads[i].localPath, settings.OutputDirPath + local[i]);
        // Queued pages are neither deleted after upload nor given a date.
        EXPECT_EQ(renderer->uploads[i].deleteAfterUpload, 0);
        EXPECT_EQ(renderer->uploads[i].date, 0);
    }
    // The page: head with the description last, the group, the calendar, the navigator.
    const XmlNode page = Page("2006-02-14-daily.html").documentElement();
    std::string children;
    // Children are walked in document order, so this string also checks their order.
    for (XmlNode child = page.firstChild(); child; child = child.nextSibling()) children += child.name() + " ";
    EXPECT_EQ(children, "title basepath homepage description day calendar nav ");
    EXPECT_EQ(page.selectSingleNode("basepath")->text(), "/photos/");
    EXPECT_EQ(page.selectSingleNode("description")->text(), "Pictures of my days");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DayWeekMonthTest, NamesAWeekAfterItsNewestEntry) {
    struct Case {
        std::vector<std::string> dates;
        std::vector<std::string> weekly;
    } cases[] = {
        {{"2006-03-01 10:00:00", "2006-02-27 10:00:00"}, {"2006/10.html"}},
        {{"2007-01-01 10:00:00", "2006-12-31 10:00:00"}, {"2007/01.html", "2006/54.html"}},
    };
    for (const Case& c : cases) {
        LoadDates(c.dates);
        Render();
        std::vector<std::string> weekly;
        for (const std::string& path : RemotePaths()) {
            // Weekly paths look like "2006/10.html": a slash at index 4 and 12 characters. Daily
            // paths ("2006/02/20/index.html") and monthly paths ("2006/02/index.html") are longer,
            // so they are filtered out.
            if (path.find('/') == 4 && path.size() == 12) weekly.push_back(path);
        }
        EXPECT_EQ(weekly, c.weekly);
    }
    // The week of 27 February and 1 March is a March page with March's calendar and
    // monthly navigator, asked for at midnight of its newest day.
    const XmlNode page = Page("200603-10.html").documentElement();
    EXPECT_EQ(page.selectSingleNode("calendar/month")->text(), "March 2006");
    EXPECT_EQ(page.selectSingleNode("nav/file[@type = 'current']/date")->text(), "2006-03-01");
    EXPECT_EQ(page.selectSingleNode("nav/file[@type = 'prev']/title")->text(), "February 2006");
}

TEST_F(DayWeekMonthTest, AMissingStylesheetMakesNoPageOfAnyKind) {
    LoadDates({"2006-02-20 10:00:00"});
    // Losing one of the three stylesheets stops all kinds of pages, not only weekly ones.
    std::filesystem::remove(settings.StyleSheetDirPath + "weekly.xsl");
    EXPECT_EQ(Render(), 0);
    EXPECT_TRUE(renderer->uploads.empty());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"RenderDWM() Error reading in stylesheets"});

    boxes.clear();
    // After a restart with an empty log and the stylesheets written again, Render succeeds with
    // nothing to upload and no box.
    Restart();
    LoadDates({});
    UseIdentityTheme();
    EXPECT_EQ(Render(), 1);
    EXPECT_TRUE(renderer->uploads.empty());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DayWeekMonthTest, SkipsAndReportsThePagesItsStylesheetFailsOn) {
    LoadDates({"2006-02-20 10:00:00", "2006-02-14 10:00:00", "2006-02-13 10:00:00"});
    // The daily stylesheet stops on the 14th and gives nothing on the 13th.
    WriteStylesheet("daily.xsl",
                    "<xsl:template match=\"/\"><xsl:if test=\"page/day/@datestd = '2006-02-14'\">"
                    "<xsl:message terminate=\"yes\">broken</xsl:message></xsl:if>"
                    "<xsl:if test=\"page/day/@datestd = '2006-02-20'\"><p>day</p></xsl:if></xsl:template>");
    // A terminating stylesheet must leave a file from an earlier publish untouched rather than
    // overwrite it.
    testing::WriteFile(settings.OutputDirPath + "2006-02-14-daily.html", "good page of an earlier publish");
    Render();
    EXPECT_EQ(RemotePaths(), (std::vector<std::string>{"2006/02/20/index.html", "2006/09.html", "2006/08.html",
                                                        "2006/02/index.html"}));
    EXPECT_EQ(ReadFile(settings.OutputDirPath + "2006-02-14-daily.html"), "good page of an earlier publish");
    EXPECT_FALSE(std::filesystem::exists(settings.OutputDirPath + "2006-02-13-daily.html"));
    // The 13th yields empty output and is skipped like the 14th, so no file is written for it.
    EXPECT_EQ(progress.lines, (std::vector<std::string>{
                                  "Skipped 2006/02/14/index.html: the stylesheet daily.xsl gave no page.",
                                  "Skipped 2006/02/13/index.html: the stylesheet daily.xsl gave no page."}));
    // Only one box appears, naming the first failing page, while the progress log lists each
    // skipped page.
    EXPECT_EQ(Boxes(), std::vector<std::string>{
                           "RenderDWM() The stylesheet daily.xsl gave no page for 2006/02/14/index.html. The pages it "
                           "cannot make are skipped and named in the log."});
}

TEST_F(DayWeekMonthTest, MakesThePagesOfTheFirstDayOfTheRange) {
    // Midnight of 1 January 1970 lies before the epoch at UTC+1, but the day's pages,
    // their calendar and their navigator are made.
    LoadDates({"2006-02-20 10:00:00", "2006-02-10 10:00:00", "1970-01-01 01:30:00"});
    Render();
    EXPECT_EQ(RemotePaths(), (std::vector<std::string>{"2006/02/20/index.html", "2006/02/10/index.html",
                                                        "1970/01/01/index.html", "2006/09.html", "2006/07.html",
                                                        "1970/01.html", "2006/02/index.html", "1970/01/index.html"}));
    const XmlNode page = Page("1970-01-01-daily.html").documentElement();
    // The day's calendar links the 1st, and its navigator's current date is that day.
    EXPECT_EQ(page.selectSingleNode("calendar/week/day[@link]")->attribute("number"), "1");
    EXPECT_EQ(page.selectSingleNode("nav/file[@type = 'current']/date")->text(), "1970-01-01");
    EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace pixtora::testing
