/*
 * Tests WritePageFile and two small parts of SiteRenderer. Pages are written with each LF turned
 * into CRLF, truncate any earlier content, may be large, and are removed when the write fails.
 * SetSiteBase derives the base path from the site URL. LogLine and ReportProgress forward to a
 * progress dialog only while one is set and running.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "site/PageWriter.h"
#include "site/SiteRenderer.h"
#include "tests/site/SiteFixture.h"
#include "tests/support/TempDir.h"

namespace pixtora {
namespace {

using testing::ReadFile;
using testing::RecordedProgress;
using testing::TempDir;

TEST(PageWriter, WritesUtf8WithoutByteOrderMarkAndWithCrLf) {
    TempDir dir;
    const std::string path = dir.folder() + "page.html";
    WritePageFile(path, "\xC3\xA4rger \xE2\x82\xAC \xF0\x9F\x93\xB7\n<p>line</p>\n");
    // Only line feeds change; the non-ASCII bytes come back unchanged and no byte order mark is
    // added in front.
    EXPECT_EQ(ReadFile(path), "\xC3\xA4rger \xE2\x82\xAC \xF0\x9F\x93\xB7\r\n<p>line</p>\r\n");

    // A shorter page written over a longer one keeps nothing of it.
    WritePageFile(path, "\n\nx\ny");
    EXPECT_EQ(ReadFile(path), "\r\n\r\nx\r\ny");

    // Empty text still creates the file.
    WritePageFile(path, "");
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(ReadFile(path), "");
}

TEST(PageWriter, WritesPagesLargerThanItsBuffer) {
    TempDir dir;
    const std::string path = dir.folder() + "large.html";
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "<p>line " + std::to_string(i) + "</p>\n";
    // Twenty thousand short lines and two long runs of 100000 and 70000 characters without line
    // feeds give a page of several hundred kilobytes.
    text += std::string(100000, 'x') + "\n\n" + std::string(70000, 'y');
    std::string expected;
    for (const char c : text) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    WritePageFile(path, text);
    // EXPECT_TRUE keeps a failure from printing both huge strings, as EXPECT_EQ would.
    EXPECT_TRUE(ReadFile(path) == expected);
}

TEST(PageWriter, LeavesNothingOfAPageItCannotWrite) {
    TempDir dir;
    // A page in a missing folder cannot be written at all.
    const std::string missing = dir.folder() + "missing/page.html";
    WritePageFile(missing, "text");
    EXPECT_FALSE(std::filesystem::exists(missing));

    // A page on a full disk is removed rather than left half-written.
    if (std::filesystem::exists("/dev/full")) {
        const std::string page = dir.folder() + "full.html";
        // Writing through a link to the full device fails for lack of space.
        std::filesystem::create_symlink("/dev/full", page);
        WritePageFile(page, "new page");
        // symlink_status looks at the link itself, so this checks that the link was removed and
        // not merely that a target is missing.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(page)));
    }
}

struct BaseCase {
    const char* url;
    const char* basePath;
};

TEST(SiteRenderer, DerivesTheBasePathFromTheSiteUrl) {
    const BaseCase cases[] = {
        {"", "/"},
        {"http://example.org/photos/", "/photos/"},
        {"http://example.org/photos", "/photos/"},
        {"http://example.org/", "/"},
        {"http://example.org", "http://example.org/"},
        {"ftp://x/y/", "/y/"},
        // Any scheme: the path behind the host.
        {"https://example.org/photos/", "/photos/"},
        {"https://example.org", "https://example.org/"},
        // Without "://" the host is taken to fill the first seven characters.
        {"example.org/photos/", "/photos/"},
        {"short", "short/"},
    };
    for (const BaseCase& c : cases) {
        SCOPED_TRACE(c.url);
        Settings settings;
        settings.PixtoraURL = c.url;
        SiteRenderer renderer;
        renderer.SetSiteBase(&settings);
        // The renderer keeps a pointer to the settings, so later changes to them reach it without
        // a restart.
        EXPECT_EQ(renderer.settings, &settings);
        EXPECT_EQ(renderer.basePath, c.basePath);
    }
}

TEST(SiteRenderer, ReportsOnlyWhileThePublishRuns) {
    SiteRenderer renderer;
    // With no dialog both calls return 0 and record nothing.
    EXPECT_EQ(renderer.LogLine("lost"), 0);
    EXPECT_EQ(renderer.ReportProgress("lost", 10), 0);

    RecordedProgress progress;
    renderer.dialog = &progress;
    EXPECT_EQ(renderer.LogLine("PUT: index.html"), 1);
    EXPECT_EQ(renderer.ReportProgress("Rendering RSS...", 8), 1);
    progress.running = 0;
    EXPECT_EQ(renderer.LogLine("after stop"), 1);
    EXPECT_EQ(renderer.ReportProgress("after stop", 90), 1);

    EXPECT_EQ(progress.lines, (std::vector<std::string>{"PUT: index.html", "Rendering RSS..."}));
    // Only ReportProgress records a position; LogLine records text alone.
    EXPECT_EQ(progress.positions, std::vector<int>{8});
}

}  // namespace
}  // namespace pixtora
