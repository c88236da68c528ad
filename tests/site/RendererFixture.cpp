/*
 * Builds the test log behind RendererTest. Test entries are turned into entry XML, written as
 * database.xml in a temporary folder, loaded into the database and handed to a fresh renderer. The
 * constructor fixes the site settings and loads an empty log, so each test begins with a working
 * renderer.
 */
#include "tests/site/RendererFixture.h"

namespace pixtora::testing {
namespace {

std::string Source(const std::string& type, const std::string& name, const std::string& size) {
    // An entry with no image or thumbnail name gets no src element at all.
    if (name.empty()) return {};
    std::string source = "<src type=\"" + type + "\" name=\"" + name + "\"";
    if (!size.empty()) {
        const std::size_t x = size.find('x');
        // A size such as "140x105" is split at the 'x' into width 140 and height 105, and height
        // is written first.
        source += " height=\"" + size.substr(x + 1) + "\" width=\"" + size.substr(0, x) + "\"";
    }
    return source + "/>";
}

}  // namespace

TestEntry Dated(const std::string& date, const std::string& title) {
    TestEntry entry;
    entry.date = date;
    entry.title = title;
    return entry;
}

std::string EntryXml(const TestEntry& line) {
    // The caption sits in CDATA, so its markup is not escaped. Title and author are written as
    // given, so entity text in them stays entity text in the document.
    return "<entry date=\"" + line.date + "\"><caption><![CDATA[" + line.caption + "]]></caption><title>" +
           line.title + "</title><cameramake>Make Model</cameramake><author>" + line.author + "</author><image>" +
           Source("default", line.imageName, line.imageSize) + Source("thumb", line.thumbName, line.thumbSize) +
           "</image></entry>";
}

XmlNodeList Nodes(const XmlNode& from, const std::string& query) {
    // selectNodes yields an optional, and a failed query becomes an empty list.
    return from.selectNodes(query).value_or(XmlNodeList());
}

RendererTest::RendererTest() {
    settings.PixtoraURL = "http://example.org/photos/";
    settings.PixtoraTitle = "My Photos";
    settings.PixtoraDescription = "Pictures of my days";
    settings.DateFormat = "%d.%m.%Y %H:%M";
    settings.DataBaseDirPath = dir.folder() + "db/";
    settings.StyleSheetDirPath = dir.folder() + "theme/";
    settings.OutputDirPath = dir.folder() + "out/";
    // Only the output and database folders are made. LoadLog writes database.xml into the database
    // folder before the first test step.
    std::filesystem::create_directories(settings.OutputDirPath);
    std::filesystem::create_directories(settings.DataBaseDirPath);
    LoadLog({});
}

void RendererTest::LoadLog(const std::vector<TestEntry>& lines) {
    std::string text = "<log>";
    for (const TestEntry& line : lines) text += EntryXml(line);
    LoadLogText(text + "</log>");
}

void RendererTest::LoadDates(const std::vector<std::string>& dates) {
    std::vector<TestEntry> lines;
    // Titles follow the position: "Entry 0" for the first date, "Entry 1" for the next, and so on.
    for (std::size_t i = 0; i < dates.size(); ++i) lines.push_back(Dated(dates[i], "Entry " + std::to_string(i)));
    LoadLog(lines);
}

void RendererTest::LoadLogText(const std::string& text) {
    const std::string path = settings.DataBaseDirPath + "database.xml";
    WriteFile(path, text);
    // The database must hold the new document before Restart, since the new renderer takes it from
    // there.
    database.LoadDatabase(path);
    Restart();
}

void RendererTest::Restart() {
    renderer = std::make_unique<SiteRenderer>();
    renderer->database = &database;
    renderer->SetSiteBase(&settings);
    // The dialog pointer is copied at each restart, so a test sets dialog before loading its log.
    renderer->dialog = dialog;
}

std::vector<std::string> RendererTest::Boxes() const {
    std::vector<std::string> texts;
    for (const Message& message : boxes.messages()) {
        // Each box is checked for the caption "Error", and its text is printed when the caption
        // differs.
        EXPECT_EQ(message.caption, "Error") << message.text;
        texts.push_back(message.text);
    }
    return texts;
}

}  // namespace pixtora::testing
