/*
 * Tests the renderer's builders for entry and image elements, run on logs loaded through the
 * RendererTest fixture. Each test loads entries with LoadLog or LoadLogText and sometimes changes
 * settings. It then compares the XML the renderer returns, the ShortError or TimeConversionError
 * it throws, or the message boxes gathered by Boxes(). CreateEntryNode turns one log entry into a
 * page element. GetSingleEntryNode looks an entry up by time (0 for the newest) and drops its
 * thumbnail. CreateImageNode builds one image element in any of three forms.
 */
#include <gtest/gtest.h>

#include "store/Errors.h"
#include "tests/site/RendererFixture.h"

namespace pixtora::testing {
namespace {

class EntryNodesTest : public RendererTest {};

// The worked example entry has a caption holding markup characters, image and thumbnail names
// under a dated folder, and sizes written as width x height. The expected output splits them into
// attributes: "500x375" gives width 500 and height 375.
TestEntry Harbour() {
    TestEntry entry;
    entry.date = "2006-01-15 12:34:56";
    entry.title = "Harbour";
    entry.caption = "Boats & <b>nets</b>";
    entry.author = "Ann";
    entry.imageName = "2006/01/15/123456_harbour.jpg";
    entry.thumbName = "2006/01/15/123456t_harbour.jpg";
    entry.imageSize = "500x375";
    entry.thumbSize = "140x105";
    return entry;
}

TEST_F(EntryNodesTest, BuildsTheWorkedExample) {
    LoadLog({Harbour()});
    // The first argument is the page extension, used by the single and weekly links. The second is
    // the index file name, used by the monthly and daily links. The weekly link is 2006/04 because
    // 15 January 2006 is the third Sunday of a year that starts on a Sunday, and that year has no
    // week 01. The date element uses the fixture's date format.
    const XmlNode entry = renderer->CreateEntryNode("html", "index.html", log().selectSingleNode("log/entry").value());
    EXPECT_EQ(entry.xml(),
              "<entry permalink=\"/photos/2006/01/15/123456.html\" permalink-m=\"/photos/2006/01/index.html\" "
              "permalink-w=\"/photos/2006/04.html\" permalink-d=\"/photos/2006/01/15/index.html\" "
              "single-anchor=\"060115123456\" daily-anchor=\"060115\"><title>Harbour</title>"
              "<date>15.01.2006 12:34</date><caption>Boats &amp; &lt;b&gt;nets&lt;/b&gt;</caption>"
              "<author>Ann</author><image name=\"/photos/2006/01/15/123456_harbour.jpg\" type=\"default\" "
              "height=\"375\" width=\"500\"/><image name=\"/photos/2006/01/15/123456t_harbour.jpg\" type=\"thumb\" "
              "height=\"105\" width=\"140\"/></entry>");
    // The caption arrives as one text node: the stylesheet sees text, not markup.
    const XmlNode caption = entry.selectSingleNode("caption").value();
    // text() returns the caption unescaped, exactly as stored, while xml() above shows it escaped.
    EXPECT_EQ(caption.text(), "Boats & <b>nets</b>");
    EXPECT_FALSE(caption.firstChild().nextSibling());
    // A well-formed entry raises no message box.
    EXPECT_TRUE(Boxes().empty());
}

// The output always orders title, date, caption, author and images, whatever order the source
// uses. The camera make is not copied, and a source with no size gets no height or width
// attributes.
TEST_F(EntryNodesTest, KeepsItsOwnOrderAndLeavesOutWhatIsNotStored) {
    // Children in another order, a camera make, and sources without sizes.
    LoadLogText(
        "<log><entry date=\"2006-01-15 12:34:56\"><image><src type=\"thumb\" name=\"t.jpg\"/>"
        "<src type=\"default\" name=\"m.jpg\"/></image><author/><title/><cameramake>Cam</cameramake>"
        "<caption><![CDATA[]]></caption></entry></log>");
    // An empty date format gives an empty date element, as the next test checks case by case.
    settings.DateFormat.clear();
    // With "htm" and "i.html" the two argument kinds are told apart: single and weekly links end
    // in .htm, while the monthly and daily links end in i.html.
    const XmlNode entry = renderer->CreateEntryNode("htm", "i.html", log().selectSingleNode("log/entry").value());
    EXPECT_EQ(entry.xml(),
              "<entry permalink=\"/photos/2006/01/15/123456.htm\" permalink-m=\"/photos/2006/01/i.html\" "
              "permalink-w=\"/photos/2006/04.htm\" permalink-d=\"/photos/2006/01/15/i.html\" "
              "single-anchor=\"060115123456\" daily-anchor=\"060115\"><title/><date/><caption/><author/>"
              "<image name=\"/photos/m.jpg\" type=\"default\"/><image name=\"/photos/t.jpg\" type=\"thumb\"/></entry>");
}

TEST_F(EntryNodesTest, FormatsTheDateOrLeavesItEmpty) {
    LoadLog({Harbour()});
    const XmlNode source = log().selectSingleNode("log/entry").value();
    // Each format is passed to the formatter as it stands. A text with no conversion comes back
    // unchanged as long as it fits.
    struct Case {
        std::string format;
        std::string date;
    } cases[] = {
        {"%Y", "2006"},
        {"", ""},
        {std::string(127, 'x'), std::string(127, 'x')},
        // 128 characters do not fit the 128-character buffer with its terminator.
        {std::string(128, 'x'), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // The format is read on each call, so changing the setting between calls is enough.
        settings.DateFormat = c.format;
        EXPECT_EQ(renderer->CreateEntryNode("html", "index.html", source).selectSingleNode("date")->text(), c.date);
    }
}

// Month 13 is out of range, so the parsed time is 0, and the permalink and the date are both built
// from time 0.
TEST_F(EntryNodesTest, DateWithAFieldOutOfRangeIsTimeZero) {
    TestEntry entry = Harbour();
    entry.date = "2006-13-15 12:34:56";
    LoadLog({entry});
    settings.DateFormat = "%Y-%m-%d %H:%M";
    const XmlNode node = renderer->CreateEntryNode("html", "index.html", log().selectSingleNode("log/entry").value());
    // Time 0 is 01:00 on 1 January 1970 at UTC+1.
    EXPECT_EQ(node.attribute("permalink"), "/photos/1970/01/01/010000.html");
    // The date element follows the format set on the line above.
    EXPECT_EQ(node.selectSingleNode("date")->text(), "1970-01-01 01:00");
}

// Each malformed entry is paired with the short message of the ShortError it raises. A missing
// thumbnail or title fails an XPath lookup, and a missing date or name attribute fails the
// attribute read.
TEST_F(EntryNodesTest, MalformedEntriesRaiseTheirShortMessage) {
    struct Case {
        const char* name;
        std::string entry;
        const char* message;
    } cases[] = {
        {"no thumbnail", "<entry date=\"2006-01-15 12:34:56\"><caption/><title/><author/><image>"
                         "<src type=\"default\" name=\"m.jpg\"/></image></entry>",
         "unable to do xpath"},
        {"no title", "<entry date=\"2006-01-15 12:34:56\"><caption/><author/></entry>", "unable to do xpath"},
        {"no date", "<entry><caption/><title/><author/></entry>", "unable to get date attribute"},
        {"source without name", "<entry date=\"2006-01-15 12:34:56\"><caption/><title/><author/><image>"
                                "<src type=\"default\"/></image></entry>",
         "unable to get name attribute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadLogText("<log>" + c.entry + "</log>");
        const XmlNode source = log().selectSingleNode("log/entry").value();
        try {
            renderer->CreateEntryNode("html", "index.html", source);
            // This is reached only if CreateEntryNode returned instead of throwing.
            ADD_FAILURE() << "no error";
        } catch (const ShortError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    // A date that is no key and lies before the epoch at UTC+1: ParseDateTime's own
    // error passes through.
    LoadLogText("<log><entry date=\"1970-01-01 00:30\"><title/></entry></log>");
    EXPECT_THROW(renderer->CreateEntryNode("html", "index.html", log().selectSingleNode("log/entry").value()),
                 TimeConversionError);
    // These errors are thrown to the caller, not shown as message boxes.
    EXPECT_TRUE(Boxes().empty());
}

// UrlText puts the full URL in the text with the sizes as attributes. UrlSource puts it in a src
// attribute. SitePath gives the site path in name, plus the type and the sizes.
TEST_F(EntryNodesTest, MakesImageNodesOfEveryKind) {
    LoadLog({Harbour()});
    const XmlNode source = log().selectSingleNode("log/entry").value();
    EXPECT_EQ(renderer->CreateImageNode(source, "thumb", "pb:thumb", ImageNodeKind::UrlText).xml(),
              "<pb:thumb height=\"105\" width=\"140\">http://example.org/photos/2006/01/15/123456t_harbour.jpg"
              "</pb:thumb>");
    EXPECT_EQ(renderer->CreateImageNode(source, "thumb", "img", ImageNodeKind::UrlSource).xml(),
              "<img src=\"http://example.org/photos/2006/01/15/123456t_harbour.jpg\" height=\"105\" width=\"140\"/>");
    EXPECT_EQ(renderer->CreateImageNode(source, "default", "image", ImageNodeKind::SitePath).xml(),
              "<image name=\"/photos/2006/01/15/123456_harbour.jpg\" type=\"default\" height=\"375\" width=\"500\"/>");

    // An empty site URL: the base path "/" and the stored path alone.
    settings.PixtoraURL.clear();
    // The base is set again after the URL changes, so the calls below use the empty URL.
    renderer->SetSiteBase(&settings);
    // With no URL, UrlText and UrlSource give the stored path alone, while SitePath adds a leading
    // "/".
    EXPECT_EQ(renderer->CreateImageNode(source, "thumb", "t", ImageNodeKind::UrlText).text(),
              "2006/01/15/123456t_harbour.jpg");
    EXPECT_EQ(renderer->CreateImageNode(source, "thumb", "t", ImageNodeKind::UrlSource).attribute("src"),
              "2006/01/15/123456t_harbour.jpg");
    EXPECT_EQ(renderer->CreateImageNode(source, "thumb", "t", ImageNodeKind::SitePath).attribute("name"),
              "/2006/01/15/123456t_harbour.jpg");
}

TEST_F(EntryNodesTest, SingleEntryNodeHasTheMainImageOnly) {
    TestEntry older = Harbour();
    older.date = "2006-01-10 08:00:00";
    older.title = "Older";
    LoadLog({Harbour(), older});
    // Time 0 picks the newest entry, which is the first one loaded.
    const XmlNode newest = renderer->GetSingleEntryNode(0, "html", "index.html", log());
    EXPECT_EQ(newest.attribute("single-anchor"), "060115123456");
    const XmlNodeList images = newest.selectNodes("image").value();
    // The single entry node keeps only the default image, not the thumbnail.
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].attribute("type"), "default");

    // A time that matches an entry's date finds that entry, here the second in the log.
    const XmlNode byDate = renderer->GetSingleEntryNode(ParseDateTime("2006-01-10 08:00:00"), "html", "index.html", log());
    EXPECT_EQ(byDate.selectSingleNode("title")->text(), "Older");
    // The same element as CreateEntryNode's, without the thumbnail.
    XmlNode full = renderer->CreateEntryNode("html", "index.html", log().selectNodes("log/entry")->at(1));
    // The thumbnail is the last image child, so removing it leaves the same element
    // GetSingleEntryNode returns.
    full.removeChild(full.selectNodes("image")->back());
    EXPECT_EQ(byDate.xml(), full.xml());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(EntryNodesTest, SingleEntryNodeReportsWhatItCannotFind) {
    // On an empty log the lookup returns an empty node and raises one box, not an exception.
    EXPECT_FALSE(renderer->GetSingleEntryNode(0, "html", "index.html", log()));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"unable to do xpath."});
    // The boxes are cleared so the next check counts only its own.
    boxes.clear();

    // Entries the pages cannot show are left out: none of them is found.
    LoadLogText(
        "<log><entry date=\"2006-01-15 12:34:56\"><caption/><title>No main</title><author/><image>"
        "<src type=\"thumb\" name=\"t.jpg\"/></image></entry>"
        "<entry date=\"2006-01-14 12:00:00\"><title>No caption</title><author/></entry>"
        "<entry date=\"2006-01-13 12:00:00\"><caption/><title>No thumb</title><author/><image>"
        "<src type=\"default\" name=\"m.jpg\"/></image></entry></log>");
    // One date is in no entry, and each of the other three entries lacks a caption, a main image
    // or a thumbnail. Every lookup returns an empty node. The expected boxes are one naming the
    // entry without a main image, then one "unable to do xpath." per lookup.
    for (const char* date :
         {"2006-02-01 00:00:00", "2006-01-15 12:34:56", "2006-01-14 12:00:00", "2006-01-13 12:00:00"}) {
        EXPECT_FALSE(renderer->GetSingleEntryNode(ParseDateTime(date), "html", "i", log())) << date;
    }
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"The entry 2006-01-15 12:34:56 cannot be read: it names no main "
                                                 "image. Entries that cannot be read are left out of the pages and "
                                                 "named in the log.",
                                                 "unable to do xpath.", "unable to do xpath.", "unable to do xpath.",
                                                 "unable to do xpath."}));
}

}  // namespace
}  // namespace pixtora::testing
