#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/EntryElement.h"
#include "tests/store/DatabaseFixture.h"

namespace pixtora::testing {
namespace {

LogEntry Record(const std::string& title, const std::string& caption, std::int32_t thumbHeight) {
    LogEntry entry;
    entry.date = ParseDateTime("2006-01-01 10:00:00");
    entry.title = title;
    entry.caption = caption;
    entry.cameraMake = "Make";
    entry.imageName = "2006/01/01/100000_" + title + ".jpg";
    entry.thumbName = "2006/01/01/100000t_" + title + ".jpg";
    entry.imageHeight = 375;
    entry.imageWidth = 500;
    entry.thumbHeight = thumbHeight;
    entry.thumbWidth = thumbHeight;
    return entry;
}

// What the builder makes, and what a document read back from its text holds (a parser
// joins the sections of a caption into one), are known as built; the sort moves such
// elements instead of building them anew.
TEST(EntryElement, KnowsTheFormItBuilds) {
    const LogEntry records[] = {Record("a", "c", 105), Record("", "", 0), Record("x", "a]]>b]]]]>", 105),
                                Record("\xC3\xA9t\xC3\xA9 & <b>", "]]", 0), Record("t", "line\nline", 1)};
    for (const LogEntry& record : records) {
        SCOPED_TRACE(record.title + " / " + record.caption);
        XmlDocument document;
        const XmlNode built = BuildEntryElement(document, record, DateTimeText(record.date));
        EXPECT_TRUE(IsBuiltForm(built, record, DateTimeText(record.date)));
        document.appendChild(built);
        XmlDocument reread;
        ASSERT_TRUE(reread.loadXml(document.xml()));
        LogEntry read;
        ReadEntryElement(reread.documentElement(), read);
        EXPECT_TRUE(IsBuiltForm(reread.documentElement(), read, DateTimeText(read.date)));
    }
}

// Every way an element can differ from what the builder would make of it is noticed.
TEST(EntryElement, NoticesEveryOtherForm) {
    const std::string caption = "<caption><![CDATA[c]]></caption>";
    const std::string texts = "<title>t</title><cameramake>M</cameramake><author>A</author>";
    const std::string image =
        "<image><src type=\"default\" name=\"m.jpg\" height=\"375\" width=\"500\"/>"
        "<src type=\"thumb\" name=\"t.jpg\" height=\"105\" width=\"140\"/></image>";
    const std::string key = "date=\"2006-01-01 10:00:00\"";
    const std::string forms[] = {
        "<entry " + key + " extra=\"x\">" + caption + texts + image + "</entry>",
        "<entry xmlns:p=\"urn:p\" " + key + ">" + caption + texts + image + "</entry>",
        "<entry " + key + ">" + texts + caption + image + "</entry>",
        "<entry " + key + ">" + caption + texts + image + "<more/></entry>",
        "<entry " + key + "><caption>c</caption>" + texts + image + "</entry>",
        "<entry " + key + "><caption/>" + texts + image + "</entry>",
        "<entry " + key + "><caption><![CDATA[c]]>d</caption>" + texts + image + "</entry>",
        "<entry " + key + ">" + caption + "<title><![CDATA[t]]></title><cameramake>M</cameramake><author>A</author>" +
            image + "</entry>",
        "<entry " + key + ">" + caption + "<title>t<!-- x --></title><cameramake>M</cameramake><author>A</author>" +
            image + "</entry>",
        "<entry " + key + ">" + caption + "<title id=\"1\">t</title><cameramake>M</cameramake><author>A</author>" +
            image + "</entry>",
        "<entry " + key + ">" + caption + texts +
            "<image><src type=\"default\" name=\"m.jpg\" height=\"0375\" width=\"500\"/>"
            "<src type=\"thumb\" name=\"t.jpg\" height=\"105\" width=\"140\"/></image></entry>",
        "<entry " + key + ">" + caption + texts +
            "<image><src name=\"m.jpg\" type=\"default\" height=\"375\" width=\"500\"/>"
            "<src type=\"thumb\" name=\"t.jpg\" height=\"105\" width=\"140\"/></image></entry>",
        "<entry " + key + ">" + caption + texts +
            "<image><src type=\"default\" name=\"m.jpg\" height=\"0\" width=\"0\"/>"
            "<src type=\"thumb\" name=\"t.jpg\" height=\"105\" width=\"140\"/></image></entry>",
        "<entry " + key + ">" + caption + texts +
            "<image><src type=\"default\" name=\"m.jpg\" height=\"375\" width=\"500\"/></image></entry>",
        "<entry " + key + ">" + caption + texts + "</entry>",
        "<entry date=\"2006-01-01 10:00:00\">" + caption + texts + image + image + "</entry>",
    };
    for (const std::string& form : forms) {
        SCOPED_TRACE(form);
        XmlDocument document;
        ASSERT_TRUE(document.loadXml(form));
        LogEntry read;
        ReadEntryElement(document.documentElement(), read);
        EXPECT_FALSE(IsBuiltForm(document.documentElement(), read, DateTimeText(read.date)));
    }
    // The same element in the form the builder makes is known, so the cases above fail
    // for their difference alone; an entity is read as its text when the log is loaded.
    const std::string builtForms[] = {
        "<entry " + key + ">" + caption + texts + image + "</entry>",
        "<!DOCTYPE entry [<!ENTITY m \"M\">]><entry " + key + ">" + caption +
            "<title>t</title><cameramake>&m;</cameramake><author>A</author>" + image + "</entry>",
    };
    for (const std::string& form : builtForms) {
        SCOPED_TRACE(form);
        XmlDocument document;
        ASSERT_TRUE(document.loadXml(form));
        LogEntry read;
        ReadEntryElement(document.documentElement(), read);
        EXPECT_TRUE(IsBuiltForm(document.documentElement(), read, DateTimeText(read.date)));
    }
}

// A save moves the entries that are in the form it writes into their places, so the
// nodes stay the same; an entry in another form is replaced by one built anew.
TEST_F(DatabaseTest, SortMovesEntriesInsteadOfBuildingThemAnew) {
    database.StoreEntry(Entry("2006-01-01 10:00:00", "a"));
    database.StoreEntry(Entry("2006-03-01 10:00:00", "c"));
    database.StoreEntry(Entry("2006-02-01 10:00:00", "b"));
    const XmlNodeList before = database.document().selectNodes("log/entry").value();
    XmlNode(before[2]).setAttribute("extra", "x");
    database.SaveDatabase(path());
    const XmlNodeList after = database.document().selectNodes("log/entry").value();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], before[1]);
    EXPECT_NE(after[1], before[2]);
    EXPECT_EQ(after[1].attribute("extra"), std::nullopt);
    EXPECT_EQ(after[2], before[0]);
}

}  // namespace
}  // namespace pixtora::testing
