/*
 * Tests GetSingleNavigatorNode, which lists the entries around the entry at a given time in log
 * order, newest first. It gives up to count entries on each side, marks the requested entry
 * current, the nearest newer one next and the nearest older one prev. Time 0 lists the newest
 * entries without marks, and a time that matches no entry gives an empty nav. Unreadable entries
 * are passed over, and CreateNavFileNode builds each file element.
 */
#include <gtest/gtest.h>

#include "tests/site/RendererFixture.h"

namespace pixtora::testing {
namespace {

class SingleNavigatorTest : public RendererTest {
protected:
    // n entries, one per day going back from 2006-03-31 noon: position 0 is the newest.
    void LoadDays(int n) {
        std::vector<std::string> dates;
        // Each step subtracts 86400 seconds, one day earlier at the same hour, since the UTC+1
        // zone of the fixture has no daylight saving.
        for (int i = 0; i < n; ++i) dates.push_back(DateTimeText(ParseDateTime("2006-03-31 12:00:00") - i * 86400LL));
        LoadDates(dates);
    }
    CTime TimeAt(int position) const {
        // The time is read back from the loaded document, so it matches the stored date exactly.
        return ParseDateTime(log().selectNodes("log/entry")->at(static_cast<std::size_t>(position)).attribute("date").value());
    }
    // Each file as its entry's position, with the type after a colon.
    static std::string Summary(const XmlNode& nav) {
        std::string summary;
        for (const XmlNode& file : Nodes(nav, "file")) {
            const std::string title = file.selectSingleNode("title")->text();
            // "Entry 7" gives "7". A title without a space such as "E0" makes find return npos,
            // and npos + 1 wraps to 0, keeping the whole title.
            summary += (summary.empty() ? "" : " ") + title.substr(title.find(' ') + 1);
            if (auto type = file.attribute("type")) summary += ":" + *type;
        }
        return summary;
    }
};

TEST_F(SingleNavigatorTest, ListsTheNeighboursOfTheRequestedEntry) {
    LoadDays(20);
    struct Case {
        const char* name;
        int position;
        int count;
        const char* files;
    } cases[] = {
        {"newest", 0, 6, "0:current 1:prev 2 3 4 5 6"},
        {"oldest", 19, 6, "13 14 15 16 17 18:next 19:current"},
        {"middle", 10, 6, "4 5 6 7 8 9:next 10:current 11:prev 12 13 14 15 16"},
        {"no neighbours", 10, 0, "10:current"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XmlNode nav = renderer->GetSingleNavigatorNode(TimeAt(c.position), "html", c.count, log());
        EXPECT_EQ(nav.attribute("type"), "single");
        EXPECT_EQ(Summary(nav), c.files);
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SingleNavigatorTest, TimeZeroListsTheNewestEntriesAndAnUnknownTimeNone) {
    LoadDays(30);
    std::string all;
    for (int i = 0; i < 30; ++i) all += (i == 0 ? "" : " ") + std::to_string(i);
    // Time 0 with count 100 lists all 30 entries and marks none of them.
    EXPECT_EQ(Summary(renderer->GetSingleNavigatorNode(0, "html", 100, log())), all);
    EXPECT_EQ(Summary(renderer->GetSingleNavigatorNode(0, "html", 3, log())), "0 1 2");
    const XmlNode none = renderer->GetSingleNavigatorNode(ParseDateTime("2007-01-01 00:00:00"), "html", 6, log());
    // 2007 matches no entry, so the nav has no files.
    EXPECT_EQ(none.xml(), "<nav type=\"single\"/>");

    LoadDays(1);
    EXPECT_EQ(Summary(renderer->GetSingleNavigatorNode(TimeAt(0), "html", 6, log())), "0:current");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SingleNavigatorTest, MakesEachFileFromItsEntry) {
    TestEntry harbour;
    harbour.date = "2006-01-15 12:34:56";
    harbour.title = "Harbour";
    harbour.thumbName = "2006/01/15/123456t_harbour.jpg";
    harbour.thumbSize = "140x105";
    TestEntry untitled;
    untitled.date = "2006-01-14 10:00:00";
    untitled.title = "";
    untitled.thumbName = "t.jpg";
    TestEntry noThumb;
    noThumb.date = "2006-01-13 10:00:00";
    noThumb.thumbName = "";
    LoadLog({harbour, untitled, noThumb});
    // Time 0 starts at the newest entry. The entry without a thumbnail is left out, leaving two
    // files.
    const XmlNodeList files = renderer->GetSingleNavigatorNode(0, "html", 6, log()).selectNodes("file").value();
    // The pages leave out an entry without a thumbnail, which its day page cannot show;
    // its file alone can still be made.
    ASSERT_EQ(files.size(), 2u);
    // The file name is the base path plus the date-stamped page, and the date follows the
    // DateFormat "%d.%m.%Y %H:%M". The thumbnail carries its size and the title as text.
    EXPECT_EQ(files[0].xml(),
              "<file filename=\"/photos/2006/01/15/123456.html\"><title>Harbour</title><date>15.01.2006 12:34</date>"
              "<thumbnail name=\"/photos/2006/01/15/123456t_harbour.jpg\" height=\"105\" width=\"140\">Harbour"
              "</thumbnail></file>");
    // An empty title is shown as "No Title". A thumbnail without a size has neither size
    // attributes nor text.
    EXPECT_EQ(files[1].xml(),
              "<file filename=\"/photos/2006/01/14/100000.html\"><title>No Title</title><date>14.01.2006 10:00</date>"
              "<thumbnail name=\"/photos/t.jpg\"/></file>");
    // Built directly, the file of the entry without a thumbnail simply has no thumbnail element;
    // its title is the TestEntry default.
    EXPECT_EQ(renderer->CreateNavFileNode("html", log().selectNodes("log/entry")->at(2)).xml(),
              "<file filename=\"/photos/2006/01/13/100000.html\"><title>Title</title><date>13.01.2006 10:00</date>"
              "</file>");

    // The renderer reads the settings through its pointer, so clearing the format takes effect
    // without a restart.
    settings.DateFormat.clear();
    for (const XmlNode& file : Nodes(renderer->GetSingleNavigatorNode(0, "html", 6, log()), "file")) {
        EXPECT_EQ(file.selectSingleNode("date")->text(), "");
    }
}

TEST_F(SingleNavigatorTest, PassesOverEntriesItCannotRead) {
    // Position 2 has no title, position 3 no date.
    LoadLogText("<log>" + EntryXml(Dated("2006-01-15 12:00:00", "E0")) + EntryXml(Dated("2006-01-14 12:00:00", "E1")) +
                "<entry date=\"2006-01-13 12:00:00\"><caption/><author/></entry><entry><title>E3</title></entry>" +
                EntryXml(Dated("2006-01-11 12:00:00", "E4")) + "</log>");
    struct Case {
        const char* date;
        const char* files;
    } cases[] = {
        {"2006-01-15 12:00:00", "E0:current E1:prev E4"},
        {"2006-01-14 12:00:00", "E0:next E1:current E4:prev"},
        {"2006-01-11 12:00:00", "E0 E1:next E4:current"},
        {"2006-01-13 12:00:00", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(Summary(renderer->GetSingleNavigatorNode(ParseDateTime(c.date), "html", 2, log())), c.files);
    }
    // Over all four calls there is exactly one box, for the untitled entry, and none for the entry
    // without a date.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"The entry 2006-01-13 12:00:00 cannot be read: it has no title. Entries "
                                                "that cannot be read are left out of the pages and named in the log."});
}

}  // namespace
}  // namespace pixtora::testing
