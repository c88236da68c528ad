#include <gtest/gtest.h>

#include <clocale>

#include "tests/site/SiteFixture.h"

namespace pixtora::testing {
namespace {

class RssFeedTest : public SiteTest {
protected:
    XmlDocument Feed() {
        XmlDocument feed;
        EXPECT_TRUE(feed.load(settings.OutputDirPath + "rss.xml"));
        return feed;
    }
};

TEST_F(RssFeedTest, ListsTheNewestEntriesWithTheirThumbnails) {
    TestEntry entry = Dated("2006-01-15 12:34:56", "Beach");
    entry.caption = "Evening";
    entry.thumbName = "2006/01/15/123456t_beach.jpg";
    entry.thumbSize = "140x105";
    LoadLog({entry});
    EXPECT_EQ(renderer->RenderRSS("html"), 1);

    const std::string text = ReadFile(settings.OutputDirPath + "rss.xml");
    EXPECT_EQ(text,
              "<rss version=\"2.0\" xmlns:pb=\"http://pixtora.brambleway.net/backend/VezizOvad.html\"><channel>"
              "<title>My Photos</title><link>http://example.org/photos/</link><description>Pictures of my days"
              "</description><generator>Pixtora Photo Blogger 0.7.3.1 beta</generator><item>"
              "<pubDate>Sun, 15 Jan 2006 11:34:56 GMT</pubDate><title>Beach</title><description>&lt;img "
              "src=\"http://example.org/photos/2006/01/15/123456t_beach.jpg\" height=\"105\" width=\"140\"/&gt; Evening"
              "</description><guid isPermaLink=\"true\">http://example.org/photos/2006/01/15/123456.html</guid>"
              "<pb:thumb height=\"105\" width=\"140\">http://example.org/photos/2006/01/15/123456t_beach.jpg</pb:thumb>"
              "</item></channel></rss>");
    // The prefix is declared, so the feed reads as namespaced XML.
    const XmlDocument feed = Feed();
    EXPECT_TRUE(*feed.selectSingleNode(
        "rss/channel/item/*[local-name() = 'thumb' and "
        "namespace-uri() = 'http://pixtora.brambleway.net/backend/VezizOvad.html']"));

    ASSERT_EQ(renderer->uploads.size(), 1u);
    const UploadItem& item = renderer->uploads.front();
    EXPECT_EQ(item.remotePath, "rss.xml");
    EXPECT_EQ(item.localPath, settings.OutputDirPath + "rss.xml");
    EXPECT_EQ(item.deleteAfterUpload, 1);
}

TEST_F(RssFeedTest, KeepsTwentyItemsAndEnglishNames) {
    std::vector<std::string> dates;
    for (int day = 25; day >= 1; --day) dates.push_back("2006-03-" + std::string(day < 10 ? "0" : "") +
                                                        std::to_string(day) + " 10:00:00");
    LoadDates(dates);
    // A locale with other day and month names, when the machine has one.
    const std::string previous = std::setlocale(LC_TIME, nullptr);
    const bool german = std::setlocale(LC_TIME, "de_DE.UTF-8") != nullptr;
    renderer->RenderRSS("html");
    std::setlocale(LC_TIME, previous.c_str());

    const XmlNodeList items = Nodes(Feed().node(), "rss/channel/item");
    ASSERT_EQ(items.size(), 20u);
    EXPECT_EQ(items.front().selectSingleNode("pubDate")->text(), "Sat, 25 Mar 2006 09:00:00 GMT");
    EXPECT_EQ(items.back().selectSingleNode("title")->text(), "Entry 19");
    EXPECT_EQ(items.back().selectSingleNode("pubDate")->text(), "Mon, 06 Mar 2006 09:00:00 GMT");
    if (!german) GTEST_LOG_(INFO) << "no German locale here: the names were checked in the C locale only";
}

TEST_F(RssFeedTest, EmptyLogAndBrokenEntries) {
    renderer->RenderRSS("html");
    EXPECT_EQ(ReadFile(settings.OutputDirPath + "rss.xml"), "<rss version=\"2.0\" xmlns:pb=\"http://pixtora.brambleway.net/backend/VezizOvad.html\">"
                            "<channel><title>My Photos</title><link>http://example.org/photos/</link><description>"
                            "Pictures of my days</description><generator>Pixtora Photo Blogger 0.7.3.1 beta"
                            "</generator></channel></rss>");
    EXPECT_EQ(renderer->uploads.size(), 1u);

    // An entry without a title ends the feed: nothing is saved or queued.
    std::filesystem::remove(settings.OutputDirPath + "rss.xml");
    renderer->uploads.clear();
    LoadLogText("<log><entry date=\"2006-01-15 12:00:00\"><caption/><author/></entry></log>");
    renderer->RenderRSS("html");
    EXPECT_FALSE(std::filesystem::exists(settings.OutputDirPath + "rss.xml"));
    EXPECT_TRUE(renderer->uploads.empty());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"RenderRSS() Exception occurred"});

    // Empty title and caption.
    boxes.clear();
    TestEntry blank = Dated("2006-01-15 12:00:00", "");
    blank.caption = "";
    LoadLog({blank});
    renderer->RenderRSS("html");
    const XmlNode item = Feed().selectSingleNode("rss/channel/item").value();
    EXPECT_EQ(item.selectSingleNode("title")->xml(), "<title/>");
    const std::string description = item.selectSingleNode("description")->text();
    EXPECT_EQ(description.back(), ' ');
    EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace pixtora::testing
