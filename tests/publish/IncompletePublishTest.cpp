// A publish that did not make the whole site: the theme could not be used, pages or theme
// files were skipped, entries were left out of the pages. It ends with "Close" and a log
// line naming what it left out, keeps the theme new until the theme's files have gone, and
// leaves EarliestNotPublished where the next publish sends every image still missing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/publish/RecordedPublish.h"
#include "tests/support/SamplePublish.h"

namespace pixtora::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;

const RetryPolicy kQuickRetry{std::chrono::milliseconds(10), 3, kLoopbackTimeouts};
// A publish of the sample log takes about a second; a FIFO must not hang it.
constexpr std::chrono::seconds kBound{60};

// A stylesheet that makes no page at all.
const char* const kNoPage = "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                            "<xsl:template match=\"/\"/></xsl:stylesheet>";

const char* const kStylesheets[] = {"index.xsl", "daily.xsl", "weekly.xsl", "monthly.xsl", "single_page.xsl"};

class IncompletePublishTest : public ::testing::Test, protected SamplePublish {
protected:
    Report Publish() { return PublishWithin(kBound, database, settings, kQuickRetry, fifos); }

    // A fresh copy of the sample theme, an empty server, and everything still to send.
    void FreshStart() {
        fs::remove_all(settings.StyleSheetDirPath);
        fs::copy(SampleThemeFolder(), settings.StyleSheetDirPath, fs::copy_options::recursive);
        fs::remove_all(server.root() / "www");
        settings.NewTheme = 1;
        settings.EarliestNotPublished = 0;
        settings.SavePublishMarks();
        fifos.clear();
        boxes.clear();
    }

    // The entry images on the server, sorted.
    std::vector<std::string> ImagesOnServer() const {
        std::vector<std::string> images;
        for (const std::string& file : FilesOnServer()) {
            if (file.ends_with(".jpg")) images.push_back(file);
        }
        return images;
    }

    // Every entry image of the sample log as the server holds it, sorted.
    static std::vector<std::string> EveryImage() {
        std::vector<std::string> images;
        for (const std::string& date : SampleDates()) {
            for (const std::string& image : ImagesOf(date)) images.push_back("www/" + image);
        }
        std::sort(images.begin(), images.end());
        return images;
    }

    // The failed ending: what was left out named last before "Finished...", "Close", no link.
    static void ExpectClosedSaying(const Report& report, const std::string& leftOut) {
        ASSERT_GE(report.lines.size(), 2u);
        EXPECT_EQ(report.lines[report.lines.size() - 2], leftOut);
        EXPECT_EQ(report.lines.back(), "Finished...");
        EXPECT_EQ(report.buttons, std::vector<std::string>{"Close"});
        EXPECT_FALSE(report.linkShown);
    }

    std::vector<fs::path> fifos;
    const std::vector<std::string> dates = SampleDates();
};

struct ThemeCase {
    const char* name;
    std::function<void(const std::string& theme, std::vector<fs::path>& fifos)> spoil;
};

TEST_F(IncompletePublishTest, APublishWithoutAUsableThemeEndsWithCloseAndTheNextOneSendsTheTheme) {
    const ThemeCase cases[] = {
        {"theme.xml is a FIFO",
         [](const std::string& theme, std::vector<fs::path>& fifos) {
             fs::remove(theme + "theme.xml");
             fifos.push_back(theme + "theme.xml");
             ASSERT_EQ(::mkfifo(fifos.back().c_str(), 0600), 0);
         }},
        {"the theme folder is gone", [](const std::string& theme, std::vector<fs::path>&) { fs::remove_all(theme); }},
        {"theme.xml lost its last line",
         [](const std::string& theme, std::vector<fs::path>&) {
             std::string text = ReadFile(theme + "theme.xml");
             while (!text.empty() && text.back() == '\n') text.pop_back();
             text.erase(text.rfind('\n'));
             WriteFile(theme + "theme.xml", text);
         }},
    };
    for (const ThemeCase& c : cases) {
        SCOPED_TRACE(c.name);
        FreshStart();
        c.spoil(settings.StyleSheetDirPath, fifos);

        const Report report = Publish();
        ExpectClosedSaying(report, "Left out of the site: the theme, as theme.xml could not be used.");
        EXPECT_EQ(boxes.messages(), (std::vector<Message>{{"RenderAll() Exception occurred", "Error"}}));
        // Only the images went; the mark follows them, and the theme is still to go.
        EXPECT_EQ(FilesOnServer(), EveryImage());
        EXPECT_EQ(StoredSettings().NewTheme, 1);
        EXPECT_EQ(StoredSettings().EarliestNotPublished, ParseDateTime(dates[2]));

        // The theme mended: the pages and the theme's own files go.
        fs::remove_all(settings.StyleSheetDirPath);
        fs::copy(SampleThemeFolder(), settings.StyleSheetDirPath, fs::copy_options::recursive);
        const Report next = Publish();
        EXPECT_EQ(next.buttons, std::vector<std::string>{"Success!"});
        EXPECT_EQ(ReadFile(server.root() / "www/style.css"), ReadFile(settings.StyleSheetDirPath + "style.css"));
        EXPECT_EQ(ReadFile(server.root() / "www/images/logo.gif"), ReadFile(settings.StyleSheetDirPath + "logo.gif"));
        EXPECT_TRUE(fs::exists(server.root() / "www/index.html"));
        EXPECT_EQ(StoredSettings().NewTheme, 0);
    }
}

TEST_F(IncompletePublishTest, ASiteMadeInPartEndsWithCloseAndSaysWhatItLeftOut) {
    const UploadList expected = ExpectedUploads();
    const auto pages = std::count_if(expected.begin(), expected.end(), [&](const UploadItem& item) {
        return item.date == 0 && item.remotePath != "rss.xml" && !item.localPath.starts_with(settings.StyleSheetDirPath);
    });
    struct Case {
        const char* name;
        std::function<void(const std::string& theme)> spoil;
        std::string leftOut;
    };
    const Case cases[] = {
        {"every stylesheet refused",
         [](const std::string& theme) {
             for (const char* name : kStylesheets) {
                 fs::remove(theme + name);
                 fs::create_directory(theme + name);
             }
         },
         "Left out of the site: the index page; daily, weekly or monthly pages; single-entry pages."},
        {"every stylesheet makes no page",
         [](const std::string& theme) {
             for (const char* name : kStylesheets) WriteFile(theme + name, kNoPage);
         },
         "Left out of the site: " + std::to_string(pages) + " pages."},
        {"a theme file that leads out of the theme folder",
         [](const std::string& theme) {
             std::string text = ReadFile(theme + "theme.xml");
             text.insert(text.find("<files>") + 7, "<file destination=\"\">../secret.txt</file>");
             WriteFile(theme + "theme.xml", text);
         },
         "Left out of the site: 1 theme file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshStart();
        c.spoil(settings.StyleSheetDirPath);

        const Report report = Publish();
        ExpectClosedSaying(report, c.leftOut);
        EXPECT_FALSE(boxes.messages().empty());
        // Everything else went, and the theme counts as new until a publish has made the
        // whole site.
        EXPECT_TRUE(fs::exists(server.root() / "www/rss.xml"));
        EXPECT_TRUE(fs::exists(server.root() / "www/style.css"));
        EXPECT_EQ(ImagesOnServer(), EveryImage());
        EXPECT_EQ(StoredSettings().NewTheme, 1);
        EXPECT_EQ(StoredSettings().EarliestNotPublished, ParseDateTime(dates[2]));
    }
}

// An entry edited by hand so that it names no thumbnail: the pages leave it out, and only
// its main image can go. Once it is mended, the next publish must send its thumbnail.
TEST_F(IncompletePublishTest, AnEntryLeftOutOfThePagesGetsItsImagesSentByThePublishThatCanShowIt) {
    const std::string logPath = settings.DataBaseDirPath + "database.xml";
    const std::string mended = ReadFile(logPath);
    const std::string thumbnail = ImagesOf(dates[1])[0];
    std::string spoiled = mended;
    const std::string named = " name=\"" + thumbnail + "\"";
    ASSERT_NE(spoiled.find(named), std::string::npos);
    spoiled.erase(spoiled.find(named), named.size());
    WriteFile(logPath, spoiled);
    database.LoadDatabase(logPath);

    const Report report = Publish();
    EXPECT_THAT(report.lines, Contains("Skipped the entry " + dates[1] + ": it names no thumbnail."));
    ExpectClosedSaying(report, "Left out of the site: 1 entry.");
    EXPECT_FALSE(fs::exists(server.root() / "www" / thumbnail));
    // The mark stays before the entry's day, though later images went.
    EXPECT_TRUE(fs::exists(server.root() / "www" / ImagesOf(dates[2])[1]));
    EXPECT_EQ(DateTimeText(StoredSettings().EarliestNotPublished), "2006-01-09 23:59:59");

    WriteFile(logPath, mended);
    database.LoadDatabase(logPath);
    const Report next = Publish();
    EXPECT_EQ(next.buttons, std::vector<std::string>{"Success!"});
    EXPECT_EQ(ReadFile(server.root() / "www" / thumbnail), ReadFile(settings.DataBaseDirPath + thumbnail));
    EXPECT_EQ(boxes.messages().size(), 1u);
}

}  // namespace
}  // namespace pixtora::testing
