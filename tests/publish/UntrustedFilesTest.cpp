// A theme and a log from anyone, published to a real FTP server on loopback: links out
// of the theme or the database folder, FIFOs, folders and devices where files should
// be. Only the theme's own regular files and the log's own images reach the server,
// each refused file is named in the progress log, and no publish hangs.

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
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// A short pause and a few attempts, so that a regression that retries stays quick.
const RetryPolicy kQuickRetry{std::chrono::milliseconds(10), 3, kLoopbackTimeouts};
// A publish of the sample log takes about a second; a FIFO used to hang it for good.
constexpr std::chrono::seconds kBound{20};

const std::string kOut = "leads out of its folder";
const std::string kSpecial = "is not a regular file";

// What a theme from anyone may put where the program expects one of its files.
struct Hostile {
    const char* kind;
    // Puts it at the path; the folder "private" beside the theme holds a file of the
    // same name as the one it stands for.
    std::function<void(const fs::path& at, const fs::path& privateFolder)> make;
    // How a name of the test's own choosing reaches the private file through it.
    const char* through;
    std::string refusal;
};

// The FIFO comes first: it used to hang the publish before any other was tried.
const Hostile kHostile[] = {
    {"FIFO", [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, "", kSpecial},
    {"relative link to a file outside",
     [](const fs::path& at, const fs::path& out) {
         fs::create_symlink(fs::relative(out / at.filename(), at.parent_path()), at);
     },
     "", kOut},
    {"link to a folder outside",
     [](const fs::path& at, const fs::path& out) { fs::create_symlink(fs::relative(out, at.parent_path()), at); },
     "/self", kOut},
    {"absolute link to a file outside",
     [](const fs::path& at, const fs::path& out) { fs::create_symlink(out / at.filename(), at); }, "", kOut},
    {"link to /proc/self/environ",
     [](const fs::path& at, const fs::path&) { fs::create_symlink("/proc/self/environ", at); }, "", kOut},
    {"folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }, "", kSpecial},
    {"link to /dev/zero", [](const fs::path& at, const fs::path&) { fs::create_symlink("/dev/zero", at); }, "", kOut},
};

// A stylesheet that shows a secret on every page it makes.
const char* const kSecretStylesheet =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
    "<xsl:template match=\"/\"><html>SECRET</html></xsl:template></xsl:stylesheet>";

class UntrustedFilesTest : public ::testing::Test, protected SamplePublish {
protected:
    UntrustedFilesTest() { fs::create_directories(privateFolder); }

    // Replaces the hostile theme of the last publish with a fresh copy of the sample
    // theme, empties the server and lets the next publish send everything again.
    void FreshPublish() {
        fs::remove_all(settings.StyleSheetDirPath);
        fs::copy(SampleThemeFolder(), settings.StyleSheetDirPath, fs::copy_options::recursive);
        fs::remove_all(server.root() / "www");
        settings.NewTheme = 1;
        settings.EarliestNotPublished = 0;
        fifos.clear();
        boxes.clear();
    }

    // Puts a hostile thing at the theme's file name, with the file it leads to in the
    // private folder: the secret stylesheet for a stylesheet, a good theme.xml for
    // theme.xml, a secret otherwise.
    void MakeHostile(const Hostile& hostile, const std::string& name) {
        const fs::path at = settings.StyleSheetDirPath + name;
        const fs::path target = privateFolder / at.filename();
        if (name.ends_with(".xsl")) {
            WriteFile(target, kSecretStylesheet);
        } else if (name == "theme.xml") {
            fs::copy_file(SampleThemeFolder() / "theme.xml", target, fs::copy_options::overwrite_existing);
        } else {
            WriteFile(target, "SECRET");
        }
        WriteFile(privateFolder / "self", "SECRET");
        fs::remove_all(at);
        hostile.make(at, privateFolder);
        if (fs::is_fifo(fs::symlink_status(at))) fifos.push_back(at);
    }

    Report Publish() { return PublishWithin(kBound, database, settings, kQuickRetry, fifos); }

    // The theme's theme.xml with its daily stylesheet and its files replaced.
    void WriteThemeXml(const std::string& dailyXsl, const std::string& files) {
        WriteFile(settings.StyleSheetDirPath + "theme.xml",
                  "<theme><render out=\"index.html\" outext=\"html\"><index xsl=\"index.xsl\"><setting key=\"type\">"
                  "single</setting></index><daily xsl=\"" + dailyXsl + "\"/><weekly xsl=\"weekly.xsl\"/>"
                  "<monthly xsl=\"monthly.xsl\"/></render><files><file destination=\"\">style.css</file>" + files +
                  "</files></theme>");
    }

    // No file on the server shows a secret, and none lies where a refused file would go.
    void ExpectNoSecretOnServer() {
        for (const std::string& file : FilesOnServer()) {
            SCOPED_TRACE(file);
            EXPECT_THAT(ReadFile(server.root() / file), Not(HasSubstr("SECRET")));
            EXPECT_FALSE(file.starts_with("www/hostile/"));
        }
    }

    // The log line of a file of the theme, or of the log, that was not read.
    std::string CannotRead(const std::string& name, const std::string& refusal,
                           const std::string& folder = {}) const {
        return "Cannot read " + (folder.empty() ? settings.StyleSheetDirPath : folder) + name + ": it " + refusal + ".";
    }

    const fs::path privateFolder = dir.path() / "private";
    std::vector<fs::path> fifos;
};

TEST_F(UntrustedFilesTest, ThemeFilesThatAreNotTheThemesOwnRegularFilesAreNotSentAndEachIsNamed) {
    std::string files;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < std::size(kHostile); ++i) {
        const std::string name = "file" + std::to_string(i) + ".css";
        MakeHostile(kHostile[i], name);
        names.push_back(name + kHostile[i].through);
        files += "<file destination=\"hostile/\">" + names.back() + "</file>";
    }
    // A stylesheet named with a path that leads out of the theme folder.
    WriteFile(privateFolder / "daily.xsl", kSecretStylesheet);
    WriteThemeXml("../private/daily.xsl", files);

    const Report report = Publish();
    ExpectNoSecretOnServer();
    EXPECT_THAT(report.lines, Contains(CannotRead("../private/daily.xsl", kOut)));
    for (std::size_t i = 0; i < std::size(kHostile); ++i) {
        SCOPED_TRACE(kHostile[i].kind);
        const std::string remote = "hostile/" + names[i];
        const auto failed = std::find(report.lines.begin(), report.lines.end(), "Error uploading: " + remote);
        ASSERT_NE(failed, report.lines.end());
        // Named with its reason, and tried once only.
        ASSERT_NE(failed + 1, report.lines.end());
        EXPECT_EQ(failed[1], CannotRead(names[i], kHostile[i].refusal));
        EXPECT_EQ(std::count(report.lines.begin(), report.lines.end(), "Error uploading: " + remote), 1);
        EXPECT_THAT(report.lines, Contains("Not sent: " + remote));
    }
    EXPECT_TRUE(fs::exists(server.root() / "www/style.css"));
    EXPECT_EQ(report.buttons, std::vector<std::string>{"Close"});
    // One box for the stylesheet's page kind, one for the first file that was not sent.
    ASSERT_EQ(boxes.messages().size(), 2u);
    EXPECT_EQ(boxes.messages()[0].text, "RenderDWM() Error reading in stylesheets");
    EXPECT_EQ(boxes.messages()[1].text,
              "PublishThreadProc() Not sent: hostile/" + names[0] + ". " + CannotRead(names[0], kHostile[0].refusal) +
                  " Such files are skipped and named in the log.");
}

TEST_F(UntrustedFilesTest, StylesheetsThatAreNotTheThemesOwnRegularFilesAreNotRun) {
    for (const Hostile& hostile : kHostile) {
        SCOPED_TRACE(hostile.kind);
        FreshPublish();
        MakeHostile(hostile, "index.xsl");
        MakeHostile(hostile, "single_page.xsl");
        const std::string index = std::string("index.xsl") + hostile.through;
        WriteThemeXml("daily.xsl", "");
        if (*hostile.through != '\0') {
            std::string themeXml = ReadFile(settings.StyleSheetDirPath + "theme.xml");
            themeXml.replace(themeXml.find("\"index.xsl\""), 11, "\"" + index + "\"");
            WriteFile(settings.StyleSheetDirPath + "theme.xml", themeXml);
        }

        const Report report = Publish();
        ExpectNoSecretOnServer();
        EXPECT_THAT(report.lines, Contains(CannotRead(index, hostile.refusal)));
        EXPECT_THAT(report.lines, Contains(CannotRead("single_page.xsl", hostile.refusal)));
        EXPECT_FALSE(fs::exists(server.root() / "www/index.html"));
        EXPECT_FALSE(fs::exists(server.root() / "www/2006/01/20/184500.html"));
        EXPECT_TRUE(fs::exists(server.root() / "www/2006/01/20/index.html"));
        EXPECT_THAT(report.lines, Contains("Left out of the site: the index page; single-entry pages."));
        EXPECT_EQ(report.buttons, std::vector<std::string>{"Close"});
        EXPECT_EQ(boxes.messages().size(), 2u);
    }
}

// Stylesheets that read, through document() or an import, what lies in the theme folder
// but is none of its regular files: a FIFO and a link to a stylesheet outside. Their
// pages are skipped and named, one box for each, and the rest of the site goes.
TEST_F(UntrustedFilesTest, PagesWhoseStylesheetReadsWhatIsNotTheThemesOwnRegularFileAreNotSent) {
    const std::string theme = settings.StyleSheetDirPath;
    fifos.push_back(theme + "pipe.xml");
    ASSERT_EQ(::mkfifo(fifos.back().c_str(), 0600), 0);
    WriteFile(privateFolder / "outside.xsl", kSecretStylesheet);
    fs::create_symlink("../private/outside.xsl", theme + "out.xsl");
    WriteFile(theme + "daily.xsl",
              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
              "<xsl:template match=\"/\"><html><xsl:value-of select=\"document('pipe.xml')\"/></html></xsl:template>"
              "</xsl:stylesheet>");
    WriteFile(theme + "weekly.xsl",
              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
              "<xsl:import href=\"out.xsl\"/></xsl:stylesheet>");

    const Report report = Publish();
    ExpectNoSecretOnServer();
    for (const std::string& date : SampleDates()) {
        const std::string daily = FormatTime(ParseDateTime(date), "%Y/%m/%d/index.html");
        EXPECT_THAT(report.lines, Contains("Skipped " + daily + ": the stylesheet daily.xsl gave no page."));
        EXPECT_FALSE(fs::exists(server.root() / "www" / daily));
    }
    EXPECT_THAT(report.lines,
                Contains(AllOf(StartsWith("Skipped 2006/"), EndsWith(": the stylesheet weekly.xsl gave no page."))));
    EXPECT_TRUE(fs::exists(server.root() / "www/index.html"));
    EXPECT_TRUE(fs::exists(server.root() / "www/2006/01/index.html"));
    EXPECT_THAT(report.lines, Contains("Left out of the site: 6 pages."));
    EXPECT_EQ(report.buttons, std::vector<std::string>{"Close"});
    ASSERT_EQ(boxes.messages().size(), 2u);
    EXPECT_THAT(boxes.messages()[0].text, StartsWith("RenderDWM() The stylesheet daily.xsl gave no page for "));
    EXPECT_THAT(boxes.messages()[1].text, StartsWith("RenderDWM() The stylesheet weekly.xsl gave no page for "));
}

TEST_F(UntrustedFilesTest, AThemeXmlThatIsNotTheThemesOwnRegularFileRendersNothing) {
    for (const Hostile& hostile : kHostile) {
        SCOPED_TRACE(hostile.kind);
        FreshPublish();
        MakeHostile(hostile, "theme.xml");

        const Report report = Publish();
        ExpectNoSecretOnServer();
        EXPECT_THAT(report.lines, Contains(CannotRead("theme.xml", hostile.refusal)));
        // Only the log's images went.
        std::vector<std::string> images;
        for (const std::string& date : SampleDates()) {
            for (const std::string& image : ImagesOf(date)) images.push_back("www/" + image);
        }
        std::sort(images.begin(), images.end());
        EXPECT_EQ(FilesOnServer(), images);
        EXPECT_EQ(boxes.messages().size(), 1u);
        EXPECT_EQ(report.buttons, std::vector<std::string>{"Close"});
    }
}

TEST_F(UntrustedFilesTest, ImagesOfTheLogThatLinkOutOfTheDatabaseFolderAreNotSent) {
    const std::vector<std::string> dates = SampleDates();
    const std::vector<std::string> images = ImagesOf(dates[1]);
    WriteFile(privateFolder / "secret.jpg", "SECRET");
    // The thumbnail by a relative link, the main image by an absolute one.
    const fs::path thumbnail = settings.DataBaseDirPath + images[0];
    fs::remove(thumbnail);
    fs::create_symlink(fs::relative(privateFolder / "secret.jpg", thumbnail.parent_path()), thumbnail);
    fs::remove(settings.DataBaseDirPath + images[1]);
    fs::create_symlink(privateFolder / "secret.jpg", settings.DataBaseDirPath + images[1]);

    const Report report = Publish();
    ExpectNoSecretOnServer();
    for (const std::string& image : images) {
        SCOPED_TRACE(image);
        EXPECT_THAT(report.lines, Contains(CannotRead(image, kOut, settings.DataBaseDirPath)));
        EXPECT_THAT(report.lines, Contains("Not sent: " + image));
        EXPECT_FALSE(fs::exists(server.root() / "www" / image));
    }
    // Everything else went; the mark waits at the entry whose images did not.
    for (const std::string& image : ImagesOf(dates[2])) EXPECT_TRUE(fs::exists(server.root() / "www" / image));
    EXPECT_TRUE(fs::exists(server.root() / "www/index.html"));
    EXPECT_EQ(report.buttons, std::vector<std::string>{"Close"});
    EXPECT_EQ(StoredSettings().EarliestNotPublished, ParseDateTime(dates[1]));
}

}  // namespace
}  // namespace pixtora::testing
