/*
 * Tests RenderIndex and RenderSingle through the SiteTest fixture. Each test loads dated entries,
 * renders, then reads the written pages back with Page. It checks their top-level children,
 * navigation and calendar, the uploads queued in renderer->uploads, and the boxes and progress
 * lines for pages that could not be made.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/site/SiteFixture.h"

namespace pixtora::testing {
namespace {

class IndexAndSingleTest : public SiteTest {
protected:
    // Every test uses the theme chosen here, before any render.
    IndexAndSingleTest() { UseIdentityTheme(); }

    // Children lists each child's name, with its type attribute in parentheses when present, each
    // followed by a space, for example "nav(single) ".
    static std::string Children(const XmlNode& page) {
        std::string names;
        for (XmlNode child = page.firstChild(); child; child = child.nextSibling()) {
            names += child.name();
            if (auto type = child.attribute("type")) names += "(" + *type + ")";
            names += " ";
        }
        return names;
    }
};

TEST_F(IndexAndSingleTest, IndexShowsTheNewestEntryOrWeek) {
    LoadDates({"2006-03-10 10:00:00", "2006-03-09 10:00:00", "2006-02-14 10:00:00"});
    struct Case {
        const char* type;
        const char* children;
        std::size_t entries;
    } cases[] = {
        {"single", "title description basepath homepage entry nav(single) nav(monthly) calendar ", 1},
        {"weekly", "title description basepath homepage week nav(single) nav(monthly) calendar ", 2},
        {"Single", "title description basepath homepage nav(single) nav(monthly) calendar ", 0},
        {"", "title description basepath homepage nav(single) nav(monthly) calendar ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Restart gives each case a fresh renderer, so one page is queued per case.
        Restart();
        // RenderIndex returns 1 when it has written the page.
        EXPECT_EQ(renderer->RenderIndex("index.xsl", "index.html", "html", c.type), 1);
        const XmlNode page = Page("index.html").documentElement();
        EXPECT_EQ(Children(page), c.children);
        EXPECT_EQ(Nodes(page, "entry | week/day/entry").size(), c.entries);
        // Everything is built for the newest entry.
        EXPECT_EQ(page.selectSingleNode("nav/file[@type = 'current']/title")->text(), "Entry 0");
        EXPECT_EQ(page.selectSingleNode("calendar/month")->text(), "March 2006");
        EXPECT_EQ(Nodes(page, "nav[@type = 'single']/file").size(), 3u);
        ASSERT_EQ(renderer->uploads.size(), 1u);
        const UploadItem& item = renderer->uploads.front();
        EXPECT_EQ(item.remotePath, "index.html");
        EXPECT_EQ(item.localPath, settings.OutputDirPath + "index.html");
        // Rendered pages are deleted after upload.
        EXPECT_EQ(item.deleteAfterUpload, 1);
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(IndexAndSingleTest, IndexOfAnEmptyLogOrWithoutItsStylesheetIsNotMade) {
    // The first call renders an empty log. The second finds its stylesheet removed. Both end in
    // the same box and queue nothing.
    renderer->RenderIndex("index.xsl", "index.html", "html", "single");
    std::filesystem::remove(settings.StyleSheetDirPath + "index.xsl");
    LoadDates({"2006-03-10 10:00:00"});
    renderer->RenderIndex("index.xsl", "index.html", "html", "single");
    EXPECT_TRUE(renderer->uploads.empty());
    EXPECT_FALSE(std::filesystem::exists(settings.OutputDirPath + "index.html"));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"RenderIndex() Exception occurred", "RenderIndex() Exception occurred"}));
}

TEST_F(IndexAndSingleTest, IndexWhoseStylesheetFailsIsSkipped) {
    LoadDates({"2006-03-10 10:00:00"});
    // A stylesheet that terminates yields no page, so the index is skipped with a progress line
    // and a box instead of the generic exception box.
    WriteStylesheet("index.xsl", "<xsl:template match=\"/\"><xsl:message terminate=\"yes\">no</xsl:message></xsl:template>");
    renderer->RenderIndex("index.xsl", "index.html", "html", "single");
    EXPECT_TRUE(renderer->uploads.empty());
    EXPECT_EQ(progress.lines, std::vector<std::string>{"Skipped index.html: the stylesheet index.xsl gave no page."});
    EXPECT_EQ(Boxes(), std::vector<std::string>{"RenderIndex() The stylesheet index.xsl gave no page for index.html. "
                                                "The pages it cannot make are skipped and named in the log."});
}

TEST_F(IndexAndSingleTest, OnePagePerEntryNewestFirst) {
    LoadDates({"2006-01-15 12:34:56", "2006-01-14 08:00:00", "2005-12-31 23:59:59"});
    // The extension shapes only the remote path. Each page is written locally as
    // yyyymmddhhmmss.html, and the remote paths come newest first.
    EXPECT_EQ(renderer->RenderSingle("index.html", "htm"), 1);
    EXPECT_EQ(RemotePaths(), (std::vector<std::string>{"2006/01/15/123456.htm", "2006/01/14/080000.htm",
                                                        "2005/12/31/235959.htm"}));
    EXPECT_EQ(renderer->uploads.front().localPath, settings.OutputDirPath + "20060115123456.html");
    for (const UploadItem& item : renderer->uploads) {
        EXPECT_EQ(item.deleteAfterUpload, 1);
        // Single pages are queued with time 0, unlike images, which carry their entry's time.
        EXPECT_EQ(item.date, 0);
    }
    const XmlNode page = Page("20060114080000.html").documentElement();
    // Single pages have no monthly navigator, and they show only the main image.
    EXPECT_EQ(Children(page), "title description basepath homepage entry nav(single) calendar ");
    EXPECT_EQ(page.selectSingleNode("entry/title")->text(), "Entry 1");
    EXPECT_EQ(Nodes(page, "entry/image").size(), 1u);
    EXPECT_EQ(Nodes(page, "nav/file").size(), 3u);
    EXPECT_EQ(page.selectSingleNode("calendar/month")->text(), "January 2006");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(IndexAndSingleTest, SinglePagesLeaveOutTheEntriesTheyCannotRead) {
    // The third entry has no date. The progress line and box name it as entry 3, counting from 1.
    LoadLogText("<log>" + EntryXml(Dated("2006-01-15 12:00:00", "A")) + EntryXml(Dated("2006-01-14 12:00:00", "B")) +
                "<entry><title>C</title></entry>" + EntryXml(Dated("2006-01-12 12:00:00", "D")) + "</log>");
    renderer->RenderSingle("index.html", "html");
    EXPECT_EQ(RemotePaths(), (std::vector<std::string>{"2006/01/15/120000.html", "2006/01/14/120000.html",
                                                        "2006/01/12/120000.html"}));
    // The navigators pass over it too.
    const XmlNode page = Page("20060114120000.html").documentElement();
    // The previous link of B skips the unreadable C and goes to D.
    EXPECT_EQ(page.selectSingleNode("nav/file[@type = 'prev']/title")->text(), "D");
    EXPECT_EQ(progress.lines, std::vector<std::string>{"Skipped entry 3 of the log: it has no date."});
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Entry 3 of the log cannot be read: it has no date. Entries that cannot "
                                                "be read are left out of the pages and named in the log."});

    boxes.clear();
    renderer->uploads.clear();
    LoadDates({"2006-01-15 12:00:00"});
    // Without single_page.xsl, RenderSingle queues nothing and raises one exception box.
    std::filesystem::remove(settings.StyleSheetDirPath + "single_page.xsl");
    renderer->RenderSingle("index.html", "html");
    EXPECT_TRUE(renderer->uploads.empty());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"RenderSingle() Exception occurred"});
}

}  // namespace
}  // namespace pixtora::testing
