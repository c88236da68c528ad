/*
 * Checks the exact bytes that a load followed by a save writes for a range of log files, and the
 * message boxes that save shows. Each SaveCase holds an input file, the expected saved text and
 * the expected box texts. The parameterised test writes the file, loads it into the DatabaseTest
 * fixture's database, saves it over the same path, and compares the bytes and the recorded boxes.
 * Written builds entries in the compact form a save emits, so inputs and expected outputs are
 * assembled from the same pieces. A separate test stores a replacing entry and a new entry after
 * the load and checks how both are written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/store/DatabaseFixture.h"

namespace pixtora::testing {
namespace {

// An entry element as a save writes it, with the given key, title and caption sections.
std::string Written(const std::string& key, const std::string& title, const std::string& caption = "<![CDATA[c]]>") {
    // The caption argument is inserted as it stands, so callers pass sections that are already
    // escaped. The image part always has a default source of 500x375 named title + ".jpg" and a
    // thumb of 140x105 named title + "t.jpg". Matching outputs therefore only need the same title.
    return "<entry date=\"" + key + "\"><caption>" + caption + "</caption><title>" + title +
           "</title><cameramake>M</cameramake><author>A</author><image><src type=\"default\" name=\"" + title +
           ".jpg\" height=\"375\" width=\"500\"/><src type=\"thumb\" name=\"" + title +
           "t.jpg\" height=\"105\" width=\"140\"/></image></entry>";
}

// A log file, the bytes its save writes, and the boxes the save shows.
struct SaveCase {
    // The name becomes the gtest case name through the generator in INSTANTIATE_TEST_SUITE_P, so
    // it may use only characters gtest accepts in test names.
    const char* name;
    std::string file;
    std::string saved;
    // Each box is given as "caption: text", the form the test builds from the recorded messages.
    std::vector<std::string> boxes;
};

// Brings in the database, the recorded boxes, path() and the file helpers of DatabaseTest, and
// adds a SaveCase parameter to them.
class SavedBytesTest : public DatabaseTest, public ::testing::WithParamInterface<SaveCase> {};

// Every case the sort handles keeps the bytes a save has always written: the order,
// the collapse of entries with one key, entries that cannot be read, caption sections,
// characters the declared encoding cannot hold and entries in forms the log does not
// write itself.
TEST_P(SavedBytesTest, SavesTheBytesItAlwaysHas) {
    // The save goes to the same path, so the ReadFile below sees only what the save wrote, not the
    // input.
    WriteFile(path(), GetParam().file);
    database.LoadDatabase(path());
    database.SaveDatabase(path());
    EXPECT_EQ(ReadFile(path()), GetParam().saved);
    std::vector<std::string> texts;
    // A box with caption "Error" and text "Unable to do xpath" becomes "Error: Unable to do
    // xpath", matching the form used in the cases.
    for (const Message& message : boxes.messages()) texts.push_back(message.caption + ": " + message.text);
    EXPECT_EQ(texts, GetParam().boxes);
}

// The cases show the rules of the save. Entries come out newest key first. Of several entries with
// one key, the last in file order is kept, so DuplicateKeys keeps "third" and "b2". Entries the
// sort cannot read (no title or image, a short date, no date, the 1950 key) follow the readable
// ones in their file order, and one xpath box is shown. Captions become a single CDATA section
// that splits only at "]]>": case b's "]]" + "]]" + ">" is written as "]]]]" then ">". Numeric
// references the declared ISO-8859-1 cannot hold stay as references, with &#x4E2D; rewritten as
// decimal &#20013;.
const SaveCase kSaveCases[] = {
    {"Sorted",
     "<log>" + Written("2006-03-01 10:00:00", "c") + Written("2006-02-01 10:00:00", "b") +
         Written("2006-01-01 10:00:00", "a") + "</log>",
     "<log>" + Written("2006-03-01 10:00:00", "c") + Written("2006-02-01 10:00:00", "b") +
         Written("2006-01-01 10:00:00", "a") + "</log>",
     {}},
    {"Unsorted",
     "<log>" + Written("2006-01-01 10:00:00", "a") + Written("2006-03-01 10:00:00", "c") +
         Written("2005-12-31 23:59:59", "z") + Written("2006-02-01 10:00:00", "b") + "</log>",
     "<log>" + Written("2006-03-01 10:00:00", "c") + Written("2006-02-01 10:00:00", "b") +
         Written("2006-01-01 10:00:00", "a") + Written("2005-12-31 23:59:59", "z") + "</log>",
     {}},
    {"DuplicateKeys",
     "<log>" + Written("2006-01-01 10:00:00", "first") + Written("2006-02-01 10:00:00", "b") +
         Written("2006-01-01 10:00:00", "second") + Written("2006-01-01 10:00:00", "third") +
         Written("2006-02-01 10:00:00", "b2") + "</log>",
     "<log>" + Written("2006-02-01 10:00:00", "b2") + Written("2006-01-01 10:00:00", "third") + "</log>",
     {}},
    {"UnreadableEntries",
     "<log>" + Written("2006-01-01 10:00:00", "a") +
         "<entry date=\"2006-02-01 10:00:00\"><caption/><cameramake/><author/></entry>" +
         Written("2006-1-5 10:00:00", "short") + "<entry><title>no key</title></entry>" +
         Written("1950-01-01 10:00:00", "old") + Written("2006-03-01 10:00:00", "c") + "</log>",
     "<log>" + Written("2006-03-01 10:00:00", "c") + Written("2006-01-01 10:00:00", "a") +
         "<entry date=\"2006-02-01 10:00:00\"><caption/><cameramake/><author/></entry>" +
         Written("2006-1-5 10:00:00", "short") + "<entry><title>no key</title></entry>" +
         Written("1950-01-01 10:00:00", "old") + "</log>",
     {"Error: Unable to do xpath"}},
    {"CaptionSections",
     "<log>" + Written("2006-01-01 10:00:00", "a", "<![CDATA[x]]]]><![CDATA[>y]]]]><![CDATA[>]]>") +
         Written("2006-01-02 10:00:00", "b", "<![CDATA[]]]]><![CDATA[]]]]><![CDATA[>]]>") +
         Written("2006-01-03 10:00:00", "c", "<![CDATA[]]>") + Written("2006-01-04 10:00:00", "d", "") +
         Written("2006-01-05 10:00:00", "e", "plain &lt;b&gt; &amp; text") +
         Written("2006-01-06 10:00:00", "f", "<![CDATA[one]]><![CDATA[ two]]>") +
         Written("2006-01-07 10:00:00", "g", "<![CDATA[ends in ]]]]>") + "</log>",
     "<log>" + Written("2006-01-07 10:00:00", "g", "<![CDATA[ends in ]]]]>") +
         Written("2006-01-06 10:00:00", "f", "<![CDATA[one two]]>") +
         Written("2006-01-05 10:00:00", "e", "<![CDATA[plain <b> & text]]>") +
         Written("2006-01-04 10:00:00", "d", "<![CDATA[]]>") + Written("2006-01-03 10:00:00", "c", "<![CDATA[]]>") +
         Written("2006-01-02 10:00:00", "b", "<![CDATA[]]]]]]><![CDATA[>]]>") +
         Written("2006-01-01 10:00:00", "a", "<![CDATA[x]]]]><![CDATA[>y]]]]><![CDATA[>]]>") + "</log>",
     {}},
    {"NonAscii",
     "<log>" +
         Written("2006-01-01 10:00:00", "\xC3\xA9t\xC3\xA9 \xE9\x9B\xAA \xF0\x9F\x98\x80",
                 "<![CDATA[Stra\xC3\x9F" "e \xE2\x80\x94 \xF0\x9F\x93\xB7]]>") +
         Written("2006-01-02 10:00:00", "caf&#233; &amp; &#x1F600;") + "</log>",
     "<log>" + Written("2006-01-02 10:00:00", "caf\xC3\xA9 &amp; \xF0\x9F\x98\x80") +
         Written("2006-01-01 10:00:00", "\xC3\xA9t\xC3\xA9 \xE9\x9B\xAA \xF0\x9F\x98\x80",
                 "<![CDATA[Stra\xC3\x9F" "e \xE2\x80\x94 \xF0\x9F\x93\xB7]]>") +
         "</log>",
     {}},
    {"OtherForms",
     "<log><!-- kept -->" + Written("2006-01-01 10:00:00", "plain") +
         "<entry date=\"2006-01-02 10:00:00\" extra=\"x\"><title>t</title><caption><![CDATA[c]]></caption>"
         "<cameramake>M</cameramake><author>A</author><more/><image><src type=\"thumb\" name=\"t.jpg\"/>"
         "<src type=\"default\" name=\"m.jpg\" height=\"0375\" width=\"500\" alt=\"\"/></image></entry>"
         "<entry date=\"2006-01-03 10:00:00\"><caption><![CDATA[c]]><!-- note --></caption>"
         "<title><![CDATA[cdata title]]></title><cameramake>M</cameramake><author/>"
         "<image><src type=\"default\" name=\"m.jpg\" height=\"0\" width=\"0\"/></image></entry>"
         "<entry date=\"2006-01-04 10:00:00\"><caption><![CDATA[c]]></caption><title>t</title>"
         "<cameramake>M</cameramake><author>A</author></entry>"
         "<pb:entry xmlns:pb=\"urn:pb\" date=\"2006-01-05 10:00:00\"/>" +
         Written("2006-01-06 10:00:00", "spaced  out ") + "<note>kept</note></log>",
     "<log><!-- kept --><pb:entry xmlns:pb=\"urn:pb\" date=\"2006-01-05 10:00:00\"/><note>kept</note>" +
         Written("2006-01-06 10:00:00", "spaced  out ") +
         "<entry date=\"2006-01-04 10:00:00\"><caption><![CDATA[c]]></caption><title>t</title>"
         "<cameramake>M</cameramake><author>A</author><image><src type=\"default\" name=\"\"/>"
         "<src type=\"thumb\" name=\"\"/></image></entry>"
         "<entry date=\"2006-01-03 10:00:00\"><caption><![CDATA[c]]></caption><title>cdata title</title>"
         "<cameramake>M</cameramake><author/><image><src type=\"default\" name=\"m.jpg\"/>"
         "<src type=\"thumb\" name=\"\"/></image></entry>"
         "<entry date=\"2006-01-02 10:00:00\"><caption><![CDATA[c]]></caption><title>t</title>"
         "<cameramake>M</cameramake><author>A</author><image><src type=\"default\" name=\"m.jpg\" height=\"375\" "
         "width=\"500\"/><src type=\"thumb\" name=\"t.jpg\"/></image></entry>" +
         Written("2006-01-01 10:00:00", "plain") + "</log>",
     {}},
    {"Declared",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<log>" + Written("2006-01-01 10:00:00", "a") +
         Written("2006-01-02 10:00:00", "b") + "</log>",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<log>" + Written("2006-01-02 10:00:00", "b") +
         Written("2006-01-01 10:00:00", "a") + "</log>",
     {}},
    {"Latin1",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<log>" +
         Written("2006-01-01 10:00:00", "caf\xE9", "<![CDATA[\xE9t\xE9 ]]>&#8364;<![CDATA[ 5 ]]]]><![CDATA[>]]>&#x4E2D;") +
         Written("2006-01-02 10:00:00", "b", "<![CDATA[\xE9]]>") + Written("2006-01-03 10:00:00", "&#8364;") +
         "</log>",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<log>" + Written("2006-01-03 10:00:00", "&#8364;") +
         Written("2006-01-02 10:00:00", "b", "<![CDATA[\xE9]]>") +
         Written("2006-01-01 10:00:00", "caf\xE9", "<![CDATA[\xE9t\xE9 ]]>&#8364;<![CDATA[ 5 ]]]]><![CDATA[>]]>&#20013;") +
         "</log>",
     {}},
};

// Names each instance after the case's name field, so a failure reports, for example,
// Logs/SavedBytesTest.DuplicateKeys.
INSTANTIATE_TEST_SUITE_P(Logs, SavedBytesTest, ::testing::ValuesIn(kSaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Entries stored after the load, new ones and one in the place of a loaded entry, are
// written as they always have been.
TEST_F(DatabaseTest, SavesStoredEntriesAsItAlwaysHas) {
    // Two written entries are loaded, then one entry is replaced under the key "2006-01-01
    // 10:00:00" and a new one is added between them; the save orders all three newest first.
    WriteFile(path(), "<log>" + Written("2006-01-01 10:00:00", "a") + Written("2006-02-01 10:00:00", "b") + "</log>");
    database.LoadDatabase(path());
    LogEntry replaced = DatabaseTest::Entry("2006-01-01 10:00:00", "replaced");
    // Holds a "]]>" so that the written caption must be split, as "x ]]]]><![CDATA[> y".
    replaced.caption = "x ]]> y";
    replaced.author = "\xC3\x89mile";
    // A thumb height and width of zero leave out both attributes on the thumb src, as the expected
    // replaced entry shows, while the default src keeps 375 and 500.
    replaced.thumbHeight = 0;
    replaced.thumbWidth = 0;
    database.StoreEntry(replaced);
    // The fixture's Entry supplies "new caption", the cameramake "Make Model" and an empty author,
    // which is written as <author/>.
    database.StoreEntry(DatabaseTest::Entry("2006-01-15 10:00:00", "new"));
    database.SaveDatabase(path());
    EXPECT_EQ(ReadFile(path()),
              "<log>" + Written("2006-02-01 10:00:00", "b") +
                  "<entry date=\"2006-01-15 10:00:00\"><caption><![CDATA[new caption]]></caption><title>new</title>"
                  "<cameramake>Make Model</cameramake><author/><image><src type=\"default\" name=\"new.jpg\" "
                  "height=\"375\" width=\"500\"/><src type=\"thumb\" name=\"newt.jpg\" height=\"105\" "
                  "width=\"140\"/></image></entry>"
                  "<entry date=\"2006-01-01 10:00:00\"><caption><![CDATA[x ]]]]><![CDATA[> y]]></caption>"
                  "<title>replaced</title><cameramake>Make Model</cameramake><author>\xC3\x89mile</author><image>"
                  "<src type=\"default\" name=\"replaced.jpg\" height=\"375\" width=\"500\"/><src type=\"thumb\" "
                  "name=\"replacedt.jpg\"/></image></entry></log>");
}

}  // namespace
}  // namespace pixtora::testing
