/*
 * Tests RenderRSS, which writes rss.xml into the output folder and queues it for upload. The
 * channel is filled from the settings, with one item per readable entry, newest first, up to
 * twenty. Feed loads the written file back as XML for queries. ScopedTimeLocale switches LC_TIME
 * to check that day and month names in the dates stay English.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "tests/site/SiteFixture.h"

namespace pixtora::testing {
namespace {

class RssFeedTest : public SiteTest {
protected:
    XmlDocument Feed() {
        XmlDocument feed;
        // A missing or unparsable file fails the test but still returns an empty document.
        EXPECT_TRUE(feed.load(settings.OutputDirPath + "rss.xml"));
        return feed;
    }
};

TEST_F(RssFeedTest, ListsTheNewestEntriesWithTheirThumbnails) {
    TestEntry entry = Dated("2006-01-15 12:34:56", "Beach");
    entry.caption = "Evening";
    // A thumbnail name and size make the item carry both an img in its description and a sized
    // thumb element.
    entry.thumbName = "2006/01/15/123456t_beach.jpg";
    entry.thumbSize = "140x105";
    LoadLog({entry});
    // RenderRSS returns 1 on success.
    EXPECT_EQ(renderer->RenderRSS("html"), 1);

    const std::string text = ReadFile(settings.OutputDirPath + "rss.xml");
    // The pubDate is in GMT, so 12:34:56 at UTC+1 becomes 11:34:56. The guid is the date-stamped
    // path with the "html" extension passed in. The description holds the escaped img markup, a
    // space and the caption.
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
    // The query matches by local name and namespace URI, so it finds the element only if the
    // prefix is bound in the file.
    EXPECT_TRUE(*feed.selectSingleNode(
        "rss/channel/item/*[local-name() = 'thumb' and "
        "namespace-uri() = 'http://pixtora.brambleway.net/backend/VezizOvad.html']"));

    ASSERT_EQ(renderer->uploads.size(), 1u);
    const UploadItem& item = renderer->uploads.front();
    EXPECT_EQ(item.remotePath, "rss.xml");
    EXPECT_EQ(item.localPath, settings.OutputDirPath + "rss.xml");
    // The single upload item names the feed relative to the site and flags the local file for
    // deletion after upload.
    EXPECT_EQ(item.deleteAfterUpload, 1);
}

// Sets the time locale for the life of the object and restores the previous one.
class ScopedTimeLocale {
public:
    // The previous name is copied into a string at once, because the pointer setlocale returns can
    // be overwritten by the next setlocale call.
    explicit ScopedTimeLocale(const char* name) : previous_(std::setlocale(LC_TIME, nullptr)) {
        // When the locale is missing, setlocale returns null and leaves the time locale as it was.
        active_ = std::setlocale(LC_TIME, name) != nullptr;
    }
    // The restore also runs when the switch failed, which then sets the same locale again.
    ~ScopedTimeLocale() { std::setlocale(LC_TIME, previous_.c_str()); }
    // Copies are deleted so that the previous locale is restored only once.
    ScopedTimeLocale(const ScopedTimeLocale&) = delete;
    ScopedTimeLocale& operator=(const ScopedTimeLocale&) = delete;

    // False when the machine has no such locale.
    bool active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

TEST_F(RssFeedTest, KeepsTwentyItems) {
    std::vector<std::string> dates;
    // Twenty-five entries, from 25 March down to 1 March, newest first.
    for (int day = 25; day >= 1; --day) dates.push_back("2006-03-" + std::string(day < 10 ? "0" : "") +
                                                        std::to_string(day) + " 10:00:00");
    LoadDates(dates);
    renderer->RenderRSS("html");

    const XmlNodeList items = Nodes(Feed().node(), "rss/channel/item");
    ASSERT_EQ(items.size(), 20u);
    // 10:00 at UTC+1 is 09:00 GMT.
    EXPECT_EQ(items.front().selectSingleNode("pubDate")->text(), "Sat, 25 Mar 2006 09:00:00 GMT");
    // The twentieth item is position 19, the entry of 6 March (25 − 19).
    EXPECT_EQ(items.back().selectSingleNode("title")->text(), "Entry 19");
    EXPECT_EQ(items.back().selectSingleNode("pubDate")->text(), "Mon, 06 Mar 2006 09:00:00 GMT");
}

// Feed readers expect the English names of RFC 822 dates whatever the user's locale.
TEST_F(RssFeedTest, WritesEnglishDayAndMonthNamesUnderAGermanTimeLocale) {
    LoadDates({"2006-03-25 10:00:00"});
    // The locale is switched only after the log is loaded, so it affects the rendering alone.
    ScopedTimeLocale german("de_DE.UTF-8");
    if (!german.active()) {
        GTEST_SKIP() << "no German locale (de_DE.UTF-8) on this machine; scripts/setup-deps generates it";
    }
    // The locale really names the day otherwise, so English names come from the feed.
    ASSERT_EQ(FormatTime(ParseDateTime("2006-03-25 10:00:00"), "%a %b"), "Sa M\xC3\xA4r");
    renderer->RenderRSS("html");
    const XmlNodeList items = Nodes(Feed().node(), "rss/channel/item");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.front().selectSingleNode("pubDate")->text(), "Sat, 25 Mar 2006 09:00:00 GMT");
}

TEST_F(RssFeedTest, EmptyLogAndBrokenEntries) {
    // An empty log still gives a complete channel without items, and it is still queued for upload
    // once.
    renderer->RenderRSS("html");
    EXPECT_EQ(ReadFile(settings.OutputDirPath + "rss.xml"), "<rss version=\"2.0\" xmlns:pb=\"http://pixtora.brambleway.net/backend/VezizOvad.html\">"
                            "<channel><title>My Photos</title><link>http://example.org/photos/</link><description>"
                            "Pictures of my days</description><generator>Pixtora Photo Blogger 0.7.3.1 beta"
                            "</generator></channel></rss>");
    EXPECT_EQ(renderer->uploads.size(), 1u);

    // An entry without a title is left out of the feed, which lists the others.
    LoadLogText("<log><entry date=\"2006-01-15 12:00:00\"><caption/><author/></entry>" +
                EntryXml(Dated("2006-01-14 12:00:00", "Kept")) + "</log>");
    renderer->RenderRSS("html");
    const XmlNodeList titles = Nodes(Feed().node(), "rss/channel/item/title");
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].text(), "Kept");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"The entry 2006-01-15 12:00:00 cannot be read: it has no title. Entries "
                                                "that cannot be read are left out of the pages and named in the log."});

    // Empty title and caption.
    boxes.clear();
    // An empty title element differs from a missing one: the entry is kept and raises no box.
    TestEntry blank = Dated("2006-01-15 12:00:00", "");
    blank.caption = "";
    LoadLog({blank});
    renderer->RenderRSS("html");
    const XmlNode item = Feed().selectSingleNode("rss/channel/item").value();
    EXPECT_EQ(item.selectSingleNode("title")->xml(), "<title/>");
    const std::string description = item.selectSingleNode("description")->text();
    // With an empty caption the description ends with the space that follows the img markup.
    EXPECT_EQ(description.back(), ' ');
    EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace pixtora::testing
