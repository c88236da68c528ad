/*
 * Checks how the renderer groups a loaded log into week documents, newest week first, each holding
 * day elements that hold entry elements. Summary flattens the returned DocumentList into one
 * string so that each test compares the whole grouping at once, with day dates formatted by
 * settings.DateFormat. The tests cover the week count limit, a start date, an empty log and an
 * entry without a title.
 */
#include <gtest/gtest.h>

#include "tests/site/RendererFixture.h"

namespace pixtora::testing {
namespace {

class WeeklyNodesTest : public RendererTest {
protected:
    // Each week as "number/year:" and its days, each day as its date and entry count.
    std::string Summary(const DocumentList& weeks) {
        std::string summary;
        for (const XmlDocument& document : weeks) {
            const XmlNode week = document.documentElement();
            // A missing number or year shows as "?" in the string, so the comparison reports it
            // instead of the test stopping early.
            summary += (summary.empty() ? "" : " | ") + week.attribute("number").value_or("?") + "/" +
                       week.attribute("year").value_or("?") + ":";
            for (const XmlNode& day : Nodes(week, "day")) {
                summary += " " + day.attribute("date").value_or("?") + "x" + std::to_string(Nodes(day, "entry").size());
            }
        }
        return summary;
    }
};

TEST_F(WeeklyNodesTest, GroupsTheLogByWeekNewestFirst) {
    settings.DateFormat = "%m-%d";
    LoadDates({"2007-01-01 10:00:00", "2006-12-31 18:00:00", "2006-12-31 09:00:00", "2006-12-30 10:00:00",
               "2006-02-14 10:00:00"});
    // Weeks break between Saturday and Sunday and again at the new year: 12-30, 12-31 and 01-01
    // land in three weeks, numbered 53 and 54 of 2006 and 1 of 2007.
    EXPECT_EQ(Summary(renderer->GetWeeklyNodes(0, "html", "index.html", log(), 0)),
              "1/2007: 01-01x1 | 54/2006: 12-31x2 | 53/2006: 12-30x1 | 8/2006: 02-14x1");
    // A count of 1 keeps only the newest week.
    EXPECT_EQ(Summary(renderer->GetWeeklyNodes(0, "html", "index.html", log(), 1)), "1/2007: 01-01x1");
    // From a date on: the entries whose key is not below its text.
    EXPECT_EQ(Summary(renderer->GetWeeklyNodes(ParseDateTime("2006-12-31 09:00:00"), "html", "index.html", log(), 0)),
              "1/2007: 01-01x1 | 54/2006: 12-31x2");
    // With every entry readable no box is expected.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(WeeklyNodesTest, KeepsTheNewestWeekWholeAndFormatsDaysFromTheNewerEntry) {
    settings.DateFormat = "%H:%M";
    LoadDates({"2006-02-16 18:00:00", "2006-02-16 09:00:00", "2006-02-13 10:00:00", "2006-02-08 10:00:00",
               "2006-01-20 10:00:00"});
    // With count 1 the limit is on weeks, not entries: the week of 02-13 to 02-16 is kept with all
    // three of its entries.
    const DocumentList weeks = renderer->GetWeeklyNodes(0, "html", "index.html", log(), 1);
    // Day 02-16 holds two entries and shows 18:00, the time of the later one; 02-13 holds one.
    EXPECT_EQ(Summary(weeks), "8/2006: 18:00x2 10:00x1");
    const XmlNodeList entries = Nodes(weeks.front().documentElement(), "day/entry");
    // The 18:00 entry, loaded first, comes first within its day.
    EXPECT_EQ(entries[0].selectSingleNode("title")->text(), "Entry 0");
    EXPECT_EQ(entries[1].selectSingleNode("title")->text(), "Entry 1");
    // The entry elements are those of CreateEntryNode.
    EXPECT_EQ(entries[2].xml(),
              renderer->CreateEntryNode("html", "index.html", log().selectNodes("log/entry")->at(2)).xml());

    // An empty format leaves each day's date text empty, so only the counts remain.
    settings.DateFormat.clear();
    EXPECT_EQ(Summary(renderer->GetWeeklyNodes(0, "html", "index.html", log(), 1)), "8/2006: x2 x1");
}

TEST_F(WeeklyNodesTest, EmptyLogAndAnEntryItCannotRead) {
    // An empty log gives no week documents and no box.
    EXPECT_TRUE(renderer->GetWeeklyNodes(0, "html", "index.html", log(), 0).empty());
    EXPECT_TRUE(Boxes().empty());

    // The third entry has no title: it is left out of its week, and named once.
    LoadLogText("<log>" + EntryXml(Dated("2006-03-01 10:00:00", "A")) + EntryXml(Dated("2006-02-14 10:00:00", "B")) +
                "<entry date=\"2006-02-13 10:00:00\"><caption/><author/></entry></log>");
    settings.DateFormat = "%d";
    // The unreadable entry drops out without ending the grouping: week 8 still shows the entry of
    // 02-14.
    EXPECT_EQ(Summary(renderer->GetWeeklyNodes(0, "html", "index.html", log(), 0)), "10/2006: 01x1 | 8/2006: 14x1");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"The entry 2006-02-13 10:00:00 cannot be read: it has no title. Entries "
                                                "that cannot be read are left out of the pages and named in the log."});
}

}  // namespace
}  // namespace pixtora::testing
