/*
 * Runs RenderAll and the theme-file queue end to end over an identity theme and a two-entry log,
 * then checks the upload list, the progress lines, the message boxes and the leftOut summary
 * together. The fixture's constructor installs the theme and dates before each test; tests that
 * loop over cases call Restart and clear the recorded boxes and lines first so that each case is
 * checked on its own. The cases fix the upload order, what a missing stylesheet, an empty log or a
 * broken theme.xml leaves out, and that theme paths and stylesheet reads stay inside the theme
 * folder and the site.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "tests/site/SiteFixture.h"
#include "tests/support/Watchdog.h"

namespace pixtora::testing {
namespace {

// The dates 2006-02-20 and 2006-02-14 give two daily pages, the weekly pages 09 and 08, one
// monthly page and two single pages.
class WholeSiteTest : public SiteTest {
protected:
    WholeSiteTest() {
        UseIdentityTheme();
        LoadDates({"2006-02-20 10:00:00", "2006-02-14 10:00:00"});
    }
};

TEST_F(WholeSiteTest, RendersEveryKindInOrderAndReportsEachStep) {
    EXPECT_EQ(renderer->RenderAll(), 1);
    // Order: index, the daily pages newest first, the weekly pages, the monthly page, the feed,
    // one single page per entry named after its time 10:00:00, then the theme files in theme.xml
    // order.
    EXPECT_EQ(RemotePaths(),
              (std::vector<std::string>{"index.html", "2006/02/20/index.html", "2006/02/14/index.html", "2006/09.html",
                                        "2006/08.html", "2006/02/index.html", "rss.xml", "2006/02/20/100000.html",
                                        "2006/02/14/100000.html", "style.css", "images/logo.gif"}));
    // Theme files are uploaded from the theme folder and stay there, while pages come from the
    // output folder.
    const UploadItem& logo = renderer->uploads.back();
    EXPECT_EQ(logo.localPath, settings.StyleSheetDirPath + "logo.gif");
    EXPECT_EQ(logo.localFolder, settings.StyleSheetDirPath);
    const UploadItem& index = renderer->uploads.front();
    EXPECT_EQ(index.localPath, settings.OutputDirPath + "index.html");
    EXPECT_EQ(index.localFolder, settings.OutputDirPath);
    EXPECT_EQ(logo.deleteAfterUpload, 0);
    EXPECT_EQ(progress.lines, (std::vector<std::string>{"Rendering index...", "Rendering weekly, monthly and daily...",
                                                        "Rendering RSS...", "Rendering single...",
                                                        "Rendering Theme images..."}));
    EXPECT_EQ(progress.positions, (std::vector<int>{10, 10, 8, 10, 10}));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(renderer->leftOut.empty());
}

TEST_F(WholeSiteTest, ReadsTheThemeAnewAndQueuesItsFilesOnlyForANewTheme) {
    // With NewTheme 0 the theme files are not queued, so the last upload is the older entry's
    // single page.
    settings.NewTheme = 0;
    renderer->RenderAll();
    EXPECT_EQ(RemotePaths().back(), "2006/02/14/100000.html");

    // Without an index and without files: no index page, no index progress line.
    Restart();
    progress.lines.clear();
    settings.NewTheme = 1;
    // out gives the page name of daily and monthly folders (index.htm), while outext gives the
    // extension of weekly and single pages (php).
    UseIdentityTheme("<theme><render out=\"index.htm\" outext=\"php\"><daily xsl=\"daily.xsl\"/>"
                     "<weekly xsl=\"weekly.xsl\"/><monthly xsl=\"monthly.xsl\"/></render></theme>");
    renderer->RenderAll();
    EXPECT_EQ(RemotePaths(),
              (std::vector<std::string>{"2006/02/20/index.htm", "2006/02/14/index.htm", "2006/09.php", "2006/08.php",
                                        "2006/02/index.htm", "rss.xml", "2006/02/20/100000.php",
                                        "2006/02/14/100000.php"}));
    EXPECT_EQ(progress.lines.front(), "Rendering weekly, monthly and daily...");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(WholeSiteTest, AMissingStylesheetLeavesOutItsPagesOnly) {
    // Without weekly.xsl the daily, weekly and monthly step fails as one, so daily and monthly
    // pages are left out too while index, feed, single pages and theme files still render.
    std::filesystem::remove(settings.StyleSheetDirPath + "weekly.xsl");
    renderer->RenderAll();
    EXPECT_EQ(RemotePaths(), (std::vector<std::string>{"index.html", "rss.xml", "2006/02/20/100000.html",
                                                        "2006/02/14/100000.html", "style.css", "images/logo.gif"}));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"RenderDWM() Error reading in stylesheets"});
    EXPECT_EQ(renderer->leftOut.Summary(), "Left out of the site: daily, weekly or monthly pages.");
}

TEST_F(WholeSiteTest, AnEmptyLogStillGetsItsFeedAndThemeFiles) {
    // With no entries the index step raises its box, yet the feed is written and the theme files
    // are still queued.
    LoadDates({});
    renderer->RenderAll();
    EXPECT_EQ(RemotePaths(), (std::vector<std::string>{"rss.xml", "style.css", "images/logo.gif"}));
    EXPECT_EQ(OutputFiles(), std::vector<std::string>{"rss.xml"});
    EXPECT_EQ(Boxes(), std::vector<std::string>{"RenderIndex() Exception occurred"});
    EXPECT_EQ(renderer->leftOut.Summary(), "Left out of the site: the index page.");
}

TEST_F(WholeSiteTest, ABrokenThemeEndsTheRenderingWhereItFails) {
    // remote lists the uploads made before the failure: "no weekly" fails after the index page,
    // "file without destination" after a.css, so c.css is never queued.
    struct Case {
        const char* name;
        std::string theme;
        std::vector<std::string> remote;
    } cases[] = {
        {"no theme.xml", "", {}},
        {"not well-formed", "<theme>", {}},
        {"no weekly", "<theme><render out=\"index.html\" outext=\"html\"><index xsl=\"index.xsl\"><setting key=\"type\">"
                      "single</setting></index><daily xsl=\"daily.xsl\"/><monthly xsl=\"monthly.xsl\"/></render></theme>",
         {"index.html"}},
        {"index without type", "<theme><render out=\"index.html\" outext=\"html\"><index xsl=\"index.xsl\"/></render></theme>",
         {}},
        {"file without destination",
         "<theme><render out=\"index.html\" outext=\"html\"><daily xsl=\"daily.xsl\"/><weekly xsl=\"weekly.xsl\"/>"
         "<monthly xsl=\"monthly.xsl\"/></render><files><file destination=\"\">a.css</file><file>b.css</file>"
         "<file destination=\"\">c.css</file></files></theme>",
         {"2006/02/20/index.html", "2006/02/14/index.html", "2006/09.html", "2006/08.html", "2006/02/index.html",
          "rss.xml", "2006/02/20/100000.html", "2006/02/14/100000.html", "a.css"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        boxes.clear();
        UseIdentityTheme(c.theme);
        // UseIdentityTheme wrote an empty theme.xml; removing it makes this case a missing file,
        // not an empty one.
        if (c.theme.empty()) std::filesystem::remove(settings.StyleSheetDirPath + "theme.xml");
        renderer->RenderAll();
        EXPECT_EQ(RemotePaths(), c.remote);
        EXPECT_EQ(Boxes(), std::vector<std::string>{"RenderAll() Exception occurred"});
        EXPECT_EQ(renderer->leftOut.Summary(), "Left out of the site: the theme, as theme.xml could not be used.");
    }
}

// A theme with the stylesheets of UseIdentityTheme and these render attributes and files.
std::string ThemeWith(const std::string& renderAttributes, const std::string& files) {
    // There is no index element, so RenderAll makes no index page with such a theme.
    return "<theme><render " + renderAttributes + "><daily xsl=\"daily.xsl\"/><weekly xsl=\"weekly.xsl\"/>"
           "<monthly xsl=\"monthly.xsl\"/></render><files>" + files + "</files></theme>";
}

// out and outext whose pages stay inside the site.
const char* const kPages = "out=\"index.html\" outext=\"html\"";

// Backslashes count as separators, a leading separator is stripped on both sides, a ".." component
// in destination or name refuses the file, and an empty name or one ending in a separator names no
// file; "site..css" shows that dots inside a name are allowed.
TEST_F(WholeSiteTest, ThemeFilesReadEitherSeparatorAndStayInsideTheThemeAndTheSite) {
    struct Case {
        const char* destination;
        const char* name;
        const char* remote;  // empty: refused
        const char* local;   // below the theme folder
    };
    const Case cases[] = {
        {"images/", "logo.gif", "images/logo.gif", "logo.gif"},
        {"", "sub\\logo.gif", "sub/logo.gif", "sub/logo.gif"},
        {"images\\", "sub\\logo.gif", "images/sub/logo.gif", "sub/logo.gif"},
        // A leading separator starts at the site's top folder, and at the theme folder.
        {"/", "style.css", "style.css", "style.css"},
        {"\\", "css\\site.css", "css/site.css", "css/site.css"},
        {"", "/etc/passwd", "etc/passwd", "etc/passwd"},
        {"css/", "sub/site..css", "css/sub/site..css", "sub/site..css"},
        {"", "../secret.txt", "", ""},
        {"", "..\\secret.txt", "", ""},
        {"../", "style.css", "", ""},
        {"css\\..\\..\\", "style.css", "", ""},
        {"images/", "", "", ""},
        {"", "sub/", "", ""},
    };
    std::string files;
    std::vector<std::string> remote, local, skipped;
    for (const Case& c : cases) {
        files += std::string("<file destination=\"") + c.destination + "\">" + c.name + "</file>";
        // Each refused file gives one skip line, in document order, and no upload.
        if (*c.remote == '\0') {
            skipped.push_back(std::string("Skipped theme file ") + c.name +
                              ": its path leaves the theme folder or the site, or names no file.");
        } else {
            remote.push_back(c.remote);
            local.push_back(settings.StyleSheetDirPath + c.local);
        }
    }
    UseIdentityTheme(ThemeWith(kPages, files));
    XmlDocument theme;
    ASSERT_TRUE(theme.load(settings.StyleSheetDirPath + "theme.xml"));
    progress.lines.clear();
    // Called directly on the files element, so the upload list holds theme files only.
    renderer->QueueThemeFiles(theme.selectSingleNode("theme/files").value());

    EXPECT_EQ(RemotePaths(), remote);
    std::vector<std::string> localPaths;
    for (const UploadItem& item : renderer->uploads) localPaths.push_back(item.localPath);
    EXPECT_EQ(localPaths, local);
    EXPECT_EQ(progress.lines, skipped);
    // Six cases are refused, giving "6 theme files"; the single box names only the first refused
    // file, ../secret.txt.
    EXPECT_EQ(renderer->leftOut.Summary(), "Left out of the site: " + std::to_string(skipped.size()) + " theme files.");
    // One box for the publish, so that it does not read as a clean success.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"QueueThemeFiles() The theme file ../secret.txt leaves the theme "
                                                "folder or the site, or names no file. Such theme files are skipped "
                                                "and named in the log."});
}

// A refused out or outext ends RenderAll before any upload, theme files included, with one
// progress line naming the value.
TEST_F(WholeSiteTest, PageNamesThatLeaveTheSiteRenderNothing) {
    struct Case {
        const char* attributes;
        const char* line;
    } cases[] = {
        {"out=\"../index.html\" outext=\"html\"",
         "Refused the theme's out ../index.html: it leaves the site's folder."},
        {"out=\"..\\index.html\" outext=\"html\"",
         "Refused the theme's out ..\\index.html: it leaves the site's folder."},
        {"out=\"index.html\" outext=\"html/../../x\"",
         "Refused the theme's outext html/../../x: it leaves the site's folder."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        Restart();
        boxes.clear();
        progress.lines.clear();
        UseIdentityTheme(ThemeWith(c.attributes, "<file destination=\"\">style.css</file>"));
        renderer->RenderAll();
        EXPECT_EQ(RemotePaths(), std::vector<std::string>{});
        EXPECT_EQ(progress.lines, std::vector<std::string>{c.line});
        EXPECT_EQ(Boxes(), std::vector<std::string>{"RenderAll() Exception occurred"});
        EXPECT_EQ(renderer->leftOut.Summary(), "Left out of the site: the theme, as theme.xml could not be used.");
    }
}

// Each case points index.xsl at data outside its reach: a file outside by absolute or relative
// path, an include, a FIFO, symbolic links leading out, and a document whose entities expand too
// far; index.html must then be skipped and the secret text absent from every output file.
TEST_F(WholeSiteTest, StylesheetsReadOnlyTheirThemeFolder) {
    const std::filesystem::path outside = dir.path() / "private";
    std::filesystem::create_directories(outside);
    const std::string secret = "Wq9-private-text";
    WriteFile(outside / "registry.xml", "<key>" + secret + "</key>");
    WriteFile(outside / "outside.xsl",
              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
              "<xsl:template match=\"/\"><p>" + secret + "</p></xsl:template></xsl:stylesheet>");
    std::filesystem::create_directories(settings.StyleSheetDirPath + "data");
    WriteFile(settings.StyleSheetDirPath + "data/site.xml", "<d>from the theme</d>");
    // Inside the theme folder, but none of its regular files.
    ASSERT_EQ(::mkfifo((settings.StyleSheetDirPath + "pipe.xml").c_str(), 0600), 0);
    // Both links sit inside the theme folder but resolve outside it, so only the resolved path
    // reveals where they lead.
    std::filesystem::create_symlink("../private/outside.xsl", settings.StyleSheetDirPath + "out.xsl");
    std::filesystem::create_symlink("../private", settings.StyleSheetDirPath + "private");
    // About 1 MB that would expand to 13.2 MB, beyond ten times its size.
    std::string flat = "<!DOCTYPE d [<!ENTITY e \"" + std::string(40, 'x') + "\">]><d>";
    // Each "&e;" is 3 bytes and expands to 40: 330000 of them are about 990 KB of text and 40 x
    // 330000 = 13.2 MB expanded.
    for (int i = 0; i < 330000; ++i) flat += "&e;";
    WriteFile(settings.StyleSheetDirPath + "flat.xml", flat + "</d>");
    const auto reading = [](const std::string& href) {
        return "<xsl:template match=\"/\"><p><xsl:value-of select=\"document('" + href + "')\"/></p></xsl:template>";
    };
    struct Case {
        const char* name;
        std::string index;
    } cases[] = {
        {"absolute", reading((outside / "registry.xml").string())},
        {"relative", reading("../../" + dir.path().filename().string() + "/private/registry.xml")},
        {"include", "<xsl:include href=\"../private/outside.xsl\"/>"},
        {"FIFO", reading("pipe.xml")},
        {"link out", "<xsl:import href=\"out.xsl\"/>"},
        {"link to a folder outside", reading("private/registry.xml")},
        {"entities beyond the bound", reading("flat.xml")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        boxes.clear();
        progress.lines.clear();
        UseIdentityTheme();
        WriteStylesheet("index.xsl", c.index);
        // The render gets 120 seconds, since a read of the FIFO could block.
        FinishWithin(std::chrono::seconds(120), "rendering with a stylesheet that reads a hostile file",
                     [&] { renderer->RenderAll(); });
        // index.html is not the first upload, so the index page was skipped.
        EXPECT_NE(RemotePaths().front(), "index.html");
        EXPECT_THAT(progress.lines,
                    ::testing::Contains("Skipped index.html: the stylesheet index.xsl gave no page."));
        EXPECT_EQ(Boxes(), std::vector<std::string>{"RenderIndex() The stylesheet index.xsl gave no page for "
                                                    "index.html. The pages it cannot make are skipped and named in "
                                                    "the log."});
        EXPECT_EQ(renderer->leftOut.Summary(), "Left out of the site: 1 page.");
        // The secret must appear in no output file, not only in the missing index page.
        for (const std::string& name : OutputFiles()) {
            EXPECT_EQ(ReadFile(settings.OutputDirPath + name).find(secret), std::string::npos) << name;
        }
    }

    // What lies in the theme folder stays readable.
    Restart();
    boxes.clear();
    UseIdentityTheme();
    // A document() call into a subfolder of the theme folder is still served, so the bound is the
    // folder and not document() itself.
    WriteStylesheet("index.xsl", reading("data/site.xml"));
    renderer->RenderAll();
    EXPECT_EQ(RemotePaths().front(), "index.html");
    EXPECT_NE(ReadFile(settings.OutputDirPath + "index.html").find("from the theme"), std::string::npos);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(renderer->leftOut.empty());
}

}  // namespace
}  // namespace pixtora::testing
