/*
 * Tests the XML layer: parsing from text and files, XPath queries whose comparisons work on text,
 * node handles that outlive and move between documents, saves that keep a file's bytes as read,
 * bounds on entity expansion, and XSLT transformations with an operation budget and a stop
 * callback. Parse and Dates are shared helpers: Parse records a failure without stopping the test,
 * and Dates turns a node list into comparable strings. File tests write input into a TempDir, call
 * load then save or xml(), and compare the bytes read back.
 */
#include "platform/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/TempDir.h"
#include "tests/support/Watchdog.h"

namespace pixtora {
namespace {

using testing::FinishWithin;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// A failed loadXml only marks the test failed, so the caller still gets a document, possibly
// empty, and later checks report what went wrong.
XmlDocument Parse(const std::string& text) {
    XmlDocument document;
    EXPECT_TRUE(document.loadXml(text));
    return document;
}

std::vector<std::string> Dates(const XmlNodeList& nodes) {
    std::vector<std::string> dates;
    // "?" stands in for a missing attribute, so a node without one still counts in the list and
    // size comparisons stay meaningful.
    for (const XmlNode& node : nodes) dates.push_back(node.attribute("date").value_or("?"));
    return dates;
}

// Entries run from the latest to the earliest, and queries return document order, so each expected
// list in the query tests follows this order.
const char* const kLog =
    "<log><entry date=\"2006-03-01 10:00:00\"/><entry date=\"2006-02-10 00:00:00\"/>"
    "<entry date=\"2006-02-01 00:00:00\"/><entry date=\"2006-01-31 23:59:59\"/></log>";

struct QueryCase {
    const char* name;
    std::string query;
    std::vector<std::string> dates;
};

// Each comparison works on the attribute text: a value that begins with a shorter literal ranks
// above that literal, so ">=" with a date alone includes the midnight entry, while "=" with the
// same literal matches nothing.
TEST(XmlQuery, ComparesDatesAsTextsNeverAsNumbers) {
    const XmlDocument document = Parse(kLog);
    const QueryCase cases[] = {
        {"equality is exact", R"(log/entry[@date = "2006-02-10 00:00:00"])", {"2006-02-10 00:00:00"}},
        {"equality with a prefix matches nothing", R"(log/entry[@date = "2006-02-10"])", {}},
        {"a month range", R"(log/entry[@date >= "2006-02-01" and @date < "2006-03-01"])",
         {"2006-02-10 00:00:00", "2006-02-01 00:00:00"}},
        {"a lower bound", R"(log/entry[@date >= "2006-02-10 00:00:00"])",
         {"2006-03-01 10:00:00", "2006-02-10 00:00:00"}},
        {"greater and less-or-equal", R"(log/entry[@date > "2006-02-01" and @date <= "2006-02-10 00:00:00"])",
         {"2006-02-10 00:00:00", "2006-02-01 00:00:00"}},
        {"literal on the left", R"(log/entry["2006-02" > @date])", {"2006-01-31 23:59:59"}},
        {"single quotes", "log/entry[@date >='2006-03']", {"2006-03-01 10:00:00"}},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto nodes = document.selectNodes(c.query);
        // Asserting first keeps a failed query from being dereferenced on the next line.
        ASSERT_TRUE(nodes.has_value());
        EXPECT_EQ(Dates(*nodes), c.dates);
    }
}

TEST(XmlQuery, ComparesInUtf16CodeUnitOrder) {
    // U+FF21 (one unit, 0xFF21) ranks above U+1F600 (first unit 0xD83D) in UTF-16,
    // though its UTF-8 bytes rank below.
    const XmlDocument document = Parse("<r><a k=\"\xEF\xBC\xA1\"/><a k=\"\xF0\x9F\x98\x80\"/></r>");
    // The literal is the four-byte character itself, so only the one-unit character ranks above
    // it, and exactly one node is expected.
    const auto nodes = document.selectNodes("r/a[@k > \"\xF0\x9F\x98\x80\"]");
    ASSERT_TRUE(nodes.has_value());
    ASSERT_EQ(nodes->size(), 1u);
    EXPECT_EQ(nodes->front().attribute("k"), "\xEF\xBC\xA1");
}

// The optional is empty when the query fails to compile or yields no node set; an engaged optional
// holding a null node means the query ran and matched nothing.
TEST(XmlQuery, TellsNoMatchFromAFailedQuery) {
    const XmlDocument document = Parse(kLog);
    const auto none = document.selectSingleNode("log/nothing");
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(*none);
    // An unclosed predicate is a syntax error.
    EXPECT_FALSE(document.selectSingleNode("log/entry[").has_value());
    // count() yields a number, not nodes, so selectNodes refuses it rather than returning an empty
    // list.
    EXPECT_FALSE(document.selectNodes("count(log/entry)").has_value());
    // An absolute path from the document root gives the first entry in document order.
    const auto first = document.selectSingleNode("/log/entry");
    ASSERT_TRUE(first && *first);
    EXPECT_EQ(first->attribute("date"), "2006-03-01 10:00:00");
}

TEST(XmlQuery, ASelectedListStaysCompleteWhileItsNodesAreRemoved) {
    const XmlDocument document = Parse(kLog);
    // The list holds its own handles to the nodes, so it is not a live view of the tree.
    const XmlNodeList entries = document.selectNodes("log/entry").value();
    XmlNode root = document.documentElement();
    // The loop runs over the list, not the tree, so removing each entry skips none of them.
    for (const XmlNode& entry : entries) root.removeChild(entry);
    EXPECT_EQ(Dates(entries).size(), 4u);
    EXPECT_EQ(entries[3].attribute("date"), "2006-01-31 23:59:59");
    // With every child gone, the root serializes as an empty element.
    EXPECT_EQ(document.xml(), "<log/>");
    // Queries from a removed node still work.
    EXPECT_TRUE(entries[0].selectSingleNode("self::entry").value());
}

// Attributes serialize in the order they were set, the integer overloads write plain decimal
// including a minus sign, and markup characters are escaped on write and restored on read.
TEST(XmlNode, KeepsAttributeOrderAndMarkupAsText) {
    XmlDocument document;
    XmlNode root = document.appendChild(document.createElement("page"));
    XmlNode image = root.appendChild(document.createElement("pb:thumb"));
    // Inside an attribute the quote and the greater-than sign are escaped as well.
    image.setAttribute("src", "a&b<c>\"");
    image.setAttribute("height", 105);
    image.setAttribute("width", -3);
    image.setText("1 < 2 & 3");
    EXPECT_EQ(image.xml(),
              "<pb:thumb src=\"a&amp;b&lt;c&gt;&quot;\" height=\"105\" width=\"-3\">1 &lt; 2 &amp; 3</pb:thumb>");
    EXPECT_EQ(image.text(), "1 < 2 & 3");
    EXPECT_EQ(image.attribute("src"), "a&b<c>\"");
    EXPECT_EQ(image.attribute("missing"), std::nullopt);
    // Setting empty text leaves text() empty.
    image.setText("");
    EXPECT_EQ(image.text(), "");
}

// A control character written into a log would make the whole file unreadable.
TEST(XmlNode, LeavesOutWhatADocumentCannotHold) {
    XmlDocument document;
    XmlNode root = document.appendChild(document.createElement("entry"));
    // A control character not allowed in XML is dropped from attribute values, text and CDATA
    // alike, while the tab survives.
    root.setAttribute("date", "a\x01" "b");
    root.appendChild(document.createElement("title")).setText("T\x02\tab\x1F");
    // The lone byte that is not UTF-8 becomes a replacement character, as in the decoding tests;
    // the vertical tab is dropped.
    root.appendChild(document.createElement("caption")).appendChild(document.createCDATASection("x\x0By\xFFz"));
    // Reloading proves the written text parses, not only that the string looks right.
    const XmlDocument reloaded = Parse(document.xml());
    EXPECT_EQ(reloaded.documentElement().attribute("date"), "ab");
    EXPECT_EQ(reloaded.selectSingleNode("entry/title").value().text(), "T\tab");
    EXPECT_EQ(reloaded.selectSingleNode("entry/caption").value().text(), "xy\xEF\xBF\xBDz");
}

TEST(XmlNode, ReadsCdataAsTextAndKeepsSectionsApart) {
    XmlDocument document;
    XmlNode caption = document.appendChild(document.createElement("caption"));
    // Together the two sections' text would contain the CDATA terminator, which no single section
    // can hold.
    caption.appendChild(document.createCDATASection("a]]"));
    caption.appendChild(document.createCDATASection(">b <i>&\n"));
    EXPECT_EQ(caption.text(), "a]]>b <i>&\n");
    XmlDocument reloaded = Parse(document.xml());
    // The reload gives the same joined text, so the serializer kept the sections apart and never
    // formed the terminator inside one.
    EXPECT_EQ(reloaded.documentElement().text(), "a]]>b <i>&\n");
}

TEST(XmlNode, MovesElementsBetweenDocuments) {
    XmlDocument page;
    XmlNode root = page.appendChild(page.createElement("page"));
    XmlNode day;
    {
        XmlDocument builder;
        // The node is created by one document and appended into another's tree before its creator
        // is destroyed.
        day = builder.createElement("day");
        XmlNode entry = day.appendChild(builder.createElement("entry"));
        entry.setAttribute("n", "1");
        root.appendChild(day);
    }
    // The builder's document is gone; the moved nodes live on in the page.
    day.appendChild(page.createElement("more"));
    EXPECT_EQ(page.xml(), "<page><day><entry n=\"1\"/><more/></day></page>");
    // Appending a null handle returns a null node.
    EXPECT_FALSE(root.appendChild(XmlNode()));
    // A document holds one root element, so appending a second one returns a null node.
    EXPECT_FALSE(page.appendChild(page.createElement("second-root")));
}

// A node handle keeps its tree alive after the XmlDocument object that loaded it is gone, parent
// links included.
TEST(XmlNode, HandlesOutliveTheirDocumentHandle) {
    XmlNode entry;
    {
        XmlDocument document = Parse(kLog);
        entry = document.selectSingleNode("log/entry").value();
    }
    EXPECT_EQ(entry.attribute("date"), "2006-03-01 10:00:00");
    EXPECT_EQ(entry.parentNode().name(), "log");
}

TEST(XmlNode, DeepCopiesAreIndependent) {
    XmlDocument document = Parse("<calendar><week number=\"2\"><day number=\"1\"/></week></calendar>");
    XmlNode original = document.documentElement();
    // cloneNode(true) copies the whole subtree, so editing the copy's first child, the week,
    // leaves the original untouched.
    XmlNode copy = original.cloneNode(true);
    copy.firstChild().setAttribute("number", "9");
    EXPECT_EQ(original.xml(), "<calendar><week number=\"2\"><day number=\"1\"/></week></calendar>");
    EXPECT_EQ(copy.xml(), "<calendar><week number=\"9\"><day number=\"1\"/></week></calendar>");
    XmlDocument other;
    // A copy made from one document can be appended to another and serializes the same there.
    other.appendChild(copy);
    EXPECT_EQ(other.xml(), copy.xml());
}

TEST(XmlNode, ReplacesInPlace) {
    XmlDocument document = Parse("<log><a/><b/><c/></log>");
    XmlNode root = document.documentElement();
    // replaceChild takes the new node first and the old one second, puts the new node in the old
    // one's place and returns the removed node.
    XmlNode old = root.replaceChild(document.createElement("x"), root.selectSingleNode("b").value());
    EXPECT_EQ(old.name(), "b");
    EXPECT_EQ(document.xml(), "<log><a/><x/><c/></log>");
}

// Loading drops indentation between elements, and a save writes no declaration unless the file had
// one.
TEST(XmlDocumentFile, SavesWithoutAddedDeclarationOrIndentation) {
    TempDir dir;
    const auto plain = dir.path() / "plain.xml";
    WriteFile(plain, "<log>\n  <entry date=\"x\">\n    <title>T \xC3\xA4</title>\n  </entry>\n</log>\n");
    XmlDocument document;
    ASSERT_TRUE(document.load(plain.string()));
    ASSERT_TRUE(document.save(plain.string()));
    EXPECT_EQ(ReadFile(plain), "<log><entry date=\"x\"><title>T \xC3\xA4</title></entry></log>");

    const auto declared = dir.path() / "declared.xml";
    WriteFile(declared, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<log/>");
    ASSERT_TRUE(document.load(declared.string()));
    ASSERT_TRUE(document.save(declared.string()));
    EXPECT_EQ(ReadFile(declared), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<log/>");

    // Saving into a directory that does not exist returns false.
    EXPECT_FALSE(document.save((dir.path() / "missing" / "x.xml").string()));
}

// A document far larger than the pieces libxml2 writes at a time, with line feeds all
// through it, is saved whole; only the line feed libxml2 ends the document with is left
// out, also after a comment that follows the root.
TEST(XmlDocumentFile, SavesALargeDocumentWhole) {
    std::string body;
    // Each element carries zero to six line feeds before its number and one after, so line feeds
    // fall all through the 20000 elements.
    for (int n = 0; n < 20000; ++n) body += "<t>" + std::string(n % 7, '\n') + std::to_string(n) + "\n</t>";
    const std::string text = "<!-- first --><log>" + body + "</log><!-- last\n-->";
    TempDir dir;
    const auto path = dir.path() / "log.xml";
    WriteFile(path, text);
    XmlDocument document;
    ASSERT_TRUE(document.load(path.string()));
    ASSERT_TRUE(document.save(path.string()));
    // libxml2 puts a line feed between top-level nodes, so one follows the first comment and one
    // the root; only the feed after the last comment is left out.
    const std::string expected = "<!-- first -->\n<log>" + body + "</log>\n<!-- last\n-->";
    EXPECT_EQ(ReadFile(path), expected);
    // xml() yields the same bytes a save writes.
    EXPECT_EQ(document.xml(), expected);
}

// A CDATA section cannot hold a character reference, so a character that the declared
// encoding cannot hold is written outside the section; the file keeps its declaration
// and Latin-1 text stays as it is where the encoding holds it.
TEST(XmlDocumentFile, SavesCdataTheDeclaredEncodingCannotHold) {
    // The text mixes characters that the narrower encodings can hold with ones they cannot, and
    // includes the sequence that ends a CDATA section.
    const std::string text = "\xE4\xB8\xAD\xE6\x96\x87 \xE2\x82\xAC ]]> \xC3\xA9 <&> \xF0\x9F\x93\xB7";
    struct EncodingCase {
        const char* encoding;
        const char* latin1;  // how "é" stands in the file
    } cases[] = {{"ISO-8859-1", "\xE9"}, {"US-ASCII", "&#233;"}, {"UTF-8", "\xC3\xA9"}};
    TempDir dir;
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.encoding);
        const auto path = (dir.path() / "log.xml").string();
        const std::string declaration = std::string("<?xml version=\"1.0\" encoding=\"") + c.encoding + "\"?>";
        WriteFile(path, declaration + "\n<log><caption><![CDATA[old]]></caption></log>");
        XmlDocument document;
        ASSERT_TRUE(document.load(path));
        XmlNode caption = document.documentElement().firstChild();
        caption.appendChild(document.createCDATASection(text));
        // The second pass saves what the first reload read back, so a document loaded from such a
        // file saves the same way again.
        for (int save = 1; save <= 2; ++save) {
            SCOPED_TRACE(save);
            ASSERT_TRUE(document.save(path));
            const std::string written = ReadFile(path);
            // rfind with a start of 0 checks that the declaration stands at the very start of the
            // file.
            EXPECT_EQ(written.rfind(declaration, 0), 0u);
            EXPECT_NE(written.find(c.latin1), std::string::npos);
            ASSERT_TRUE(document.load(path));
            // The root's text joins the old section with the new text, so pieces written outside
            // the section read back in place.
            EXPECT_EQ(document.documentElement().text(), "old" + text);
        }
    }
}

// What a file holds, and the bytes a save of its loaded document writes.
struct LoadCase {
    const char* name;
    std::string file;
    std::string saved;
};

// Every kind of content a log file can hold reads back and saves byte for byte as it
// always has: declarations, byte-order marks, other encodings, CDATA sections, entity
// and character references, comments, processing instructions, a document type,
// namespaces, line ends and white space.
TEST(XmlDocumentFile, LoadsAndSavesEveryKindOfContentAsBefore) {
    // The saved forms show what loading changes: a byte-order mark goes, a declaration without an
    // encoding gains UTF-8, character references become the characters they name unless the
    // character needs escaping, a tab or line feed in an attribute becomes a space unless written
    // as a reference, line ends read as line feeds, an empty element closes itself, and a document
    // type's internal subset gains a line feed around each declaration.
    const LoadCase cases[] = {
        {"Indented", "<log>\n  <entry date=\"2006-01-01 10:00:00\">\n    <title> a </title>\n  </entry>\n</log>\n",
         "<log><entry date=\"2006-01-01 10:00:00\"><title> a </title></entry></log>"},
        {"Declared", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<log><entry/></log>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<log><entry/></log>"},
        {"Latin1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><log><title>Stra\xDF" "e \xE9t\xE9</title></log>",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<log><title>Stra\xDF" "e \xE9t\xE9</title></log>"},
        {"ByteOrderMark", "\xEF\xBB\xBF<log><title>\xE2\x98\x95</title></log>",
         "<log><title>\xE2\x98\x95</title></log>"},
        {"ByteOrderMarkAndDeclaration", "\xEF\xBB\xBF<?xml version=\"1.0\"?><log/>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<log/>"},
        {"Cdata", "<log><caption><![CDATA[a <b> & c]]]]><![CDATA[>d]]></caption><caption><![CDATA[]]></caption></log>",
         "<log><caption><![CDATA[a <b> & c]]]]><![CDATA[>d]]></caption><caption><![CDATA[]]></caption></log>"},
        {"References", "<log a=\"&quot;&lt;&amp;&#9;&#xA;&#233;\"><t>&lt;&gt;&amp;&apos;&#x1F600;&#65;</t></log>",
         "<log a=\"&quot;&lt;&amp;&#9;&#10;\xC3\xA9\"><t>&lt;&gt;&amp;'\xF0\x9F\x98\x80" "A</t></log>"},
        {"CommentsAndInstructions", "<!-- first --><log><!--in--><?pi data?><t>x</t></log><!-- last -->",
         "<!-- first -->\n<log><!--in--><?pi data?><t>x</t></log>\n<!-- last -->"},
        {"DocumentType", "<!DOCTYPE log SYSTEM \"log.dtd\" [<!ELEMENT log ANY>]><log><author>x</author></log>",
         "<!DOCTYPE log SYSTEM \"log.dtd\" [\n<!ELEMENT log ANY>\n]>\n<log><author>x</author></log>"},
        {"Namespaces", "<log xmlns:pb=\"urn:pb\"><pb:thumb pb:size=\"2\"/><x xmlns=\"urn:d\"><y/></x></log>",
         "<log xmlns:pb=\"urn:pb\"><pb:thumb pb:size=\"2\"/><x xmlns=\"urn:d\"><y/></x></log>"},
        {"LineEnds", "<log a=\"one\r\ntwo\ttab\"><t>x\r\ny\rz\n</t>\r\n<u>  </u></log>",
         "<log a=\"one two tab\"><t>x\ny\nz\n</t><u>  </u></log>"},
        {"EmptyForms", "<log><author></author><title/><t> </t></log>",
         "<log><author/><title/><t> </t></log>"},
        {"FourByteCharacters", "<log><t>\xF0\x9F\x93\xB7 \xE9\x9B\xAA</t></log>",
         "<log><t>\xF0\x9F\x93\xB7 \xE9\x9B\xAA</t></log>"},
    };
    TempDir dir;
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir.path() / (std::string(c.name) + ".xml");
        WriteFile(file, c.file);
        XmlDocument document;
        ASSERT_TRUE(document.load(file.string()));
        // Saving over the loaded file shows that a load and a save give the expected bytes with no
        // other state involved.
        ASSERT_TRUE(document.save(file.string()));
        EXPECT_EQ(ReadFile(file), c.saved);
    }
}

TEST(XmlDocumentFile, LoadedNodesMoveAndChangeLikeNewOnes) {
    TempDir dir;
    const auto file = dir.path() / "log.xml";
    WriteFile(file, "<log><entry date=\"1\"><title>A</title></entry><entry date=\"2\"/></log>");
    XmlDocument other;
    {
        XmlDocument loaded;
        ASSERT_TRUE(loaded.load(file.string()));
        XmlNode root = loaded.documentElement();
        XmlNode first = root.firstChild();
        first.setAttribute("seen", "yes");
        // Appending the loaded first entry to another document moves it out of the loaded tree.
        other.appendChild(first);
        XmlNode made = root.appendChild(loaded.createElement("entry"));
        made.setAttribute("date", "3");
        made.appendChild(loaded.createElement("title")).setText("C & D");
        XmlDocument builder;
        // The builder lives only until the end of this block, yet its element stays in the saved
        // file.
        root.appendChild(builder.createElement("nav")).setAttribute("type", "single");
        // After the move, firstChild is the entry dated 2, so the save keeps only the made entry
        // and the nav element.
        root.removeChild(root.firstChild());
        ASSERT_TRUE(loaded.save(file.string()));
    }
    // The moved entry outlives the document it was read from.
    EXPECT_EQ(other.xml(), "<entry date=\"1\" seen=\"yes\"><title>A</title></entry>");
    EXPECT_EQ(ReadFile(file), "<log><entry date=\"3\"><title>C &amp; D</title></entry><nav type=\"single\"/></log>");
}

TEST(XmlDocumentFile, ReportsMissingAndMalformedFilesAndStaysEmpty) {
    TempDir dir;
    WriteFile(dir.path() / "bad.xml", "<log><entry></log>");
    // The document starts with content, so the checks show that a failed load empties it rather
    // than keeping the old tree.
    XmlDocument document = Parse("<log/>");
    EXPECT_FALSE(document.load((dir.path() / "bad.xml").string()));
    EXPECT_FALSE(document.documentElement());
    EXPECT_FALSE(document.load((dir.path() / "none.xml").string()));
    // An empty document serializes as an empty string.
    EXPECT_EQ(document.xml(), "");
}

// The cases cover an external general entity, an external parameter entity, an external DTD subset
// and an absolute file URI; none of the secret file's text may reach the tree or the serialized
// output.
TEST(XmlDocumentFile, NeverFetchesExternalEntitiesOrDocumentTypes) {
    TempDir dir;
    WriteFile(dir.path() / "secret.txt", "password=hunter2");
    WriteFile(dir.path() / "secret.dtd", "<!ENTITY s \"password=hunter2\">");
    const std::string log = "<log a=\"&i;\">&i;&s;</log>";
    const std::string cases[] = {
        "<!DOCTYPE log [<!ENTITY i \"in\"><!ENTITY s SYSTEM \"secret.txt\">]>" + log,
        "<!DOCTYPE log [<!ENTITY i \"in\"><!ENTITY % p SYSTEM \"secret.dtd\">%p;]>" + log,
        "<!DOCTYPE log SYSTEM \"secret.dtd\" [<!ENTITY i \"in\">]>" + log,
        "<!DOCTYPE log [<!ENTITY i \"in\"><!ENTITY s SYSTEM \"file://" + dir.folder() + "secret.txt\">]>" + log,
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        WriteFile(dir.path() / "x.xml", text);
        XmlDocument document;
        // A reference that only the unread file declares may make the file unreadable.
        const bool loaded = document.load((dir.path() / "x.xml").string());
        // The entity's file content must reach neither the tree nor what a save writes,
        // while the internal entity is substituted.
        EXPECT_EQ(document.xml().find("hunter2"), std::string::npos);
        EXPECT_EQ(document.documentElement().text().find("hunter2"), std::string::npos);
        // Only a document that loaded is checked for the internal entity, which must have been
        // replaced by its text.
        if (loaded) {
            EXPECT_EQ(document.xml().find("&i;"), std::string::npos);
        }
    }
}

// A reference to an entity is read as what the entity stands for, in content and in
// attribute values, nested or holding markup, and a save writes that text: nothing is
// left to expand when the document is read later.
TEST(XmlDocumentFile, SubstitutesEntitiesOnceWhenLoading) {
    const LoadCase cases[] = {
        {"Content", "<!DOCTYPE log [<!ENTITY who \"Anna &amp; Ben\">]><log><author>by &who;!</author></log>",
         "<!DOCTYPE log [\n<!ENTITY who \"Anna &amp; Ben\">\n]>\n<log><author>by Anna &amp; Ben!</author></log>"},
        {"Attribute", "<!DOCTYPE log [<!ENTITY d \"2006-01-05\">]><log><entry date=\"&d; 10:00:00\" n=\"&d;\"/></log>",
         "<!DOCTYPE log [\n<!ENTITY d \"2006-01-05\">\n]>\n<log><entry date=\"2006-01-05 10:00:00\" n=\"2006-01-05\"/>"
         "</log>"},
        {"Nested", "<!DOCTYPE t [<!ENTITY a \"x&lt;\"><!ENTITY b \"&a;-&a;\">]><t>(&b;&b;)</t>",
         "<!DOCTYPE t [\n<!ENTITY a \"x&lt;\">\n<!ENTITY b \"&a;-&a;\">\n]>\n<t>(x&lt;-x&lt;x&lt;-x&lt;)</t>"},
        {"Markup", "<!DOCTYPE t [<!ENTITY m \"<b>&#233;</b> text<![CDATA[<c>]]>\">]><t>&m;&m;</t>",
         "<!DOCTYPE t [\n<!ENTITY m \"<b>&#233;</b> text<![CDATA[<c>]]>\">\n]>\n"
         "<t><b>\xC3\xA9</b> text<![CDATA[<c>]]><b>\xC3\xA9</b> text<![CDATA[<c>]]></t>"},
        // The parser builds no nodes for an entity it first met in a default value.
        {"First named in a default", "<!DOCTYPE log [<!ENTITY t \"T&#38;#60;&u;\"><!ENTITY u \"U\">"
                                     "<!ATTLIST r a CDATA \"&t;\">]><log><title>&t;</title></log>",
         "<!DOCTYPE log [\n<!ENTITY t \"T&#38;#60;&u;\">\n<!ENTITY u \"U\">\n<!ATTLIST r a CDATA \"&t;\">\n]>\n"
         "<log><title>T&lt;U</title></log>"},
    };
    TempDir dir;
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir.path() / (std::string(c.name) + ".xml");
        WriteFile(file, c.file);
        XmlDocument document;
        ASSERT_TRUE(document.load(file.string()));
        EXPECT_EQ(document.xml(), c.saved);
        // Loading the same text from memory with loadXml gives the same result as loading it from
        // the file.
        ASSERT_TRUE(document.loadXml(c.file));
        EXPECT_EQ(document.xml(), c.saved);
    }
}

// A document of many references to one entity.
std::string ManyReferences(std::size_t entityLength, int references) {
    // Each reference is the three bytes "&e;", so the file grows by 3 bytes per reference while
    // the text grows by entityLength characters.
    std::string text = "<!DOCTYPE log [<!ENTITY e \"" + std::string(entityLength, 'x') + "\">]><log><title>";
    for (int i = 0; i < references; ++i) text += "&e;";
    return text + "</title></log>";
}

// The parser refuses entities that nest into billions of copies; substituting them once
// is bounded alike: a small file whose copies would come to far more than its own size
// is refused, one whose copies stay within ten times its size loads whole.
TEST(XmlDocumentFile, RefusesEntitiesThatExpandBeyondTheParsersBound) {
    // Ten levels, each holding ten references to the one below, so l9 stands for 10^9 copies of
    // l0's text.
    std::string laughs = "<!DOCTYPE lolz [<!ENTITY l0 \"lol\">";
    for (int level = 1; level <= 9; ++level) {
        laughs += "<!ENTITY l" + std::to_string(level) + " \"";
        for (int copy = 0; copy < 10; ++copy) laughs += "&l" + std::to_string(level - 1) + ";";
        laughs += "\">";
    }
    laughs += "]><lolz>&l9;</lolz>";
    TempDir dir;
    const auto file = dir.path() / "entities.xml";
    // The second case is 20000 references of 1000 characters each: about 60 KB of file read as 20
    // million characters, far past ten times its size.
    for (const std::string& text : {laughs, ManyReferences(1000, 20000)}) {
        WriteFile(file, text);
        XmlDocument document;
        EXPECT_FALSE(document.load(file.string()));
        EXPECT_FALSE(document.documentElement());
        // Loading from memory is refused as well.
        EXPECT_FALSE(document.loadXml(text));
    }

    // About 100 KB of references, read as about 1 MB of text.
    WriteFile(file, ManyReferences(30, 33000));
    XmlDocument document;
    ASSERT_TRUE(document.load(file.string()));
    const XmlNode title = document.selectSingleNode("log/title").value();
    EXPECT_EQ(title.text(), std::string(30 * 33000, 'x'));
    // Substitution yields one text node for the whole title, not one node per reference.
    EXPECT_EQ(title.firstChild().kind(), XmlNodeKind::Text);
    EXPECT_FALSE(title.firstChild().nextSibling());
}

// The stylesheet asks for ISO-8859-1 output, which lets the test check that transformNode still
// returns UTF-8 and leaves that encoding name out.
const char* const kStylesheet =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
    "<xsl:output method=\"html\" encoding=\"ISO-8859-1\"/>"
    "<xsl:template match=\"/\"><html><body><xsl:value-of select=\"page/title\"/></body></html></xsl:template>"
    "</xsl:stylesheet>";

TEST(XmlTransform, GivesUtf8TextAndReusesTheStylesheet) {
    const XmlDocument stylesheet = Parse(kStylesheet);
    // One stylesheet document serves both pages, so a transformation leaves it usable for the
    // next.
    for (const char* title : {"Caf\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC"}) {
        const XmlDocument page = Parse(std::string("<page><title>") + title + "</title></page>");
        const auto text = page.transformNode(stylesheet);
        ASSERT_TRUE(text.has_value());
        EXPECT_NE(text->find(std::string("<body>") + title + "</body>"), std::string::npos) << *text;
        EXPECT_EQ(text->find("ISO-8859-1"), std::string::npos) << *text;
    }
}

TEST(XmlTransform, FailsOnBadStylesheetsAndRuntimeErrors) {
    const XmlDocument page = Parse("<page/>");
    // A root that is not a stylesheet fails to compile, and the result is an empty optional.
    EXPECT_FALSE(page.transformNode(Parse("<not-a-stylesheet/>")).has_value());
    const XmlDocument terminating = Parse(
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:template match=\"/\"><xsl:message terminate=\"yes\">stop</xsl:message></xsl:template>"
        "</xsl:stylesheet>");
    // A message that terminates ends the transformation with an empty result.
    EXPECT_FALSE(page.transformNode(terminating).has_value());
}

// Templates that call themselves twice, 40 deep: 2^40 calls, days of work.
const char* const kExponential =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
    "<xsl:template match=\"/\"><p><xsl:call-template name=\"twice\"><xsl:with-param name=\"n\" select=\"40\"/>"
    "</xsl:call-template></p></xsl:template><xsl:template name=\"twice\"><xsl:param name=\"n\"/>"
    "<xsl:if test=\"$n &gt; 0\"><xsl:call-template name=\"twice\"><xsl:with-param name=\"n\" select=\"$n - 1\"/>"
    "</xsl:call-template><xsl:call-template name=\"twice\"><xsl:with-param name=\"n\" select=\"$n - 1\"/>"
    "</xsl:call-template></xsl:if></xsl:template></xsl:stylesheet>";

// Only the operation count is set; every other limit keeps its default.
TransformLimits OperationBudget(unsigned long operations) {
    TransformLimits limits;
    limits.operations = operations;
    return limits;
}

// The budget counts both the stylesheet's instructions and its XPath steps: each kind
// alone runs into it.
TEST(XmlTransform, EndsATransformationThatRunsPastItsBudget) {
    // The XPath case evaluates its innermost count(//n) ten thousand times across ten n elements,
    // each a walk over the tree, which passes a budget of 100,000 steps without any instruction
    // loop.
    const XmlDocument page = Parse("<page><n/><n/><n/><n/><n/><n/><n/><n/><n/><n/></page>");
    const struct {
        const char* name;
        std::string stylesheet;
    } cases[] = {
        {"instructions", kExponential},
        {"XPath steps",
         "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
         "<xsl:template match=\"/\"><p><xsl:value-of select=\"count(//n[count(//n[count(//n[count(//n[count(//n)"
         "])])])])\"/></p></xsl:template></xsl:stylesheet>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const XmlDocument stylesheet = Parse(c.stylesheet);
        // FinishWithin is a watchdog that returns how long the work took; its limit is only a
        // backstop far above the expected time.
        const std::chrono::duration<double> took = FinishWithin(std::chrono::seconds(120), c.name, [&] {
            EXPECT_FALSE(page.transformNode(stylesheet, {}, OperationBudget(100000)).has_value());
        });
        EXPECT_LT(took, std::chrono::seconds(10)) << "a budget of 100,000 takes well under a second";
    }
    // Within its budget a stylesheet works as without one.
    EXPECT_TRUE(page.transformNode(Parse(cases[1].stylesheet)).has_value());
    // A stylesheet that stays under its budget gives the same output as one with no budget at all.
    EXPECT_EQ(page.transformNode(Parse(kStylesheet), {}, OperationBudget(1000)),
              page.transformNode(Parse(kStylesheet)));
}

// What ends a transformation early is asked before each instruction and as it takes
// memory, on the thread that runs it; another thread can end it through an atomic flag.
TEST(XmlTransform, EndsATransformationWhenAskedTo) {
    const XmlDocument page = Parse("<page/>");
    const XmlDocument stylesheet = Parse(kExponential);
    int asked = 0;
    // The callback returns false on its thousandth call, and asked ending at exactly 1000 shows
    // that it is not called again once it has said to stop.
    EXPECT_FALSE(page.transformNode(stylesheet, {}, {.keepRunning = [&] { return ++asked < 1000; }}));
    EXPECT_EQ(asked, 1000);

    std::atomic<bool> running = true;
    // The user thread writes stopped before the atomic store, and the join before the read orders
    // the two, so the later subtraction sees the time it wrote.
    std::chrono::steady_clock::time_point stopped;
    std::thread user([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stopped = std::chrono::steady_clock::now();
        running = false;
    });
    FinishWithin(std::chrono::seconds(60), "a transformation after it was asked to end", [&] {
        EXPECT_FALSE(page.transformNode(stylesheet, {}, {.keepRunning = [&] { return running.load(); }}));
    });
    user.join();
    // This measures from the moment the flag was cleared until the transformation had returned and
    // the thread was joined.
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - stopped;
    // Generous for a loaded machine; it ends at the next instruction.
    EXPECT_LT(took, std::chrono::seconds(5));
}

TEST(XmlTransform, StylesheetsCannotWriteFiles) {
    TempDir dir;
    const std::string target = (dir.path() / "written.txt").string();
    // Version 1.1 allows xsl:document, which would write its content to the path in href.
    const XmlDocument writer = Parse(
        "<xsl:stylesheet version=\"1.1\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:template match=\"/\"><xsl:document href=\"" + target +
        "\" method=\"text\">x</xsl:document></xsl:template></xsl:stylesheet>");
    // The transformation's result is ignored; the only check is that no file appeared at the
    // target.
    Parse("<page/>").transformNode(writer);
    EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace pixtora
