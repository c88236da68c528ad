/*
 * Sets up a theme folder for renderer tests and reads back what a render produced. The constructor
 * creates that folder and points both the fixture's and the renderer's progress dialog at one
 * RecordedProgress, so lines and positions from either land in the same vectors. The theme helpers
 * write theme.xml and stylesheets before a test renders, and the readers inspect the renderer's
 * upload list and the output folder afterwards. LinksToNothing joins the two: it turns each href
 * or src of the written pages into a remote path and returns those that the upload list lacks.
 */
#include "tests/site/SiteFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>

namespace pixtora::testing {
namespace {

// An XSLT 1.0 stylesheet whose one template copies the whole input document to the output, so a
// page rendered with it holds the document the renderer built.
const char* const kIdentity =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
    "<xsl:output method=\"xml\" encoding=\"UTF-8\"/>"
    "<xsl:template match=\"/\"><xsl:copy-of select=\".\"/></xsl:template></xsl:stylesheet>";

}  // namespace

std::string ThemeXml(const std::string& indexType) {
    return "<theme><render out=\"index.html\" outext=\"html\"><index xsl=\"index.xsl\"><setting key=\"type\">" +
           indexType +
           "</setting></index><daily xsl=\"daily.xsl\"/><weekly xsl=\"weekly.xsl\"/><monthly xsl=\"monthly.xsl\"/>"
           "</render><files><file destination=\"\">style.css</file><file destination=\"images/\">logo.gif</file>"
           "</files></theme>";
}

SiteTest::SiteTest() {
    // StyleSheetDirPath is joined with file names by plain concatenation below, so it must end in
    // a separator for those joins to land inside the folder.
    std::filesystem::create_directories(settings.StyleSheetDirPath);
    dialog = &progress;
    renderer->dialog = &progress;
}

void SiteTest::UseSampleTheme() {
    // The path is built straight from the variable, so PIXTORA_FIXTURES must be set before a test
    // calls this.
    const std::filesystem::path fixtures = std::getenv("PIXTORA_FIXTURES");
    std::filesystem::copy(fixtures / "theme", settings.StyleSheetDirPath,
                          std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
}

void SiteTest::UseIdentityTheme(const std::string& themeXml) {
    WriteFile(settings.StyleSheetDirPath + "theme.xml", themeXml);
    // single_page.xsl gets the copy too though ThemeXml names no such stylesheet; a themeXml
    // naming other stylesheets needs WriteStylesheet for them.
    for (const char* name : {"index.xsl", "daily.xsl", "weekly.xsl", "monthly.xsl", "single_page.xsl"}) {
        WriteFile(settings.StyleSheetDirPath + name, kIdentity);
    }
}

void SiteTest::WriteStylesheet(const std::string& name, const std::string& body) {
    WriteFile(settings.StyleSheetDirPath + name,
              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">" + body +
                  "</xsl:stylesheet>");
}

std::vector<std::string> SiteTest::RemotePaths() const {
    std::vector<std::string> paths;
    for (const UploadItem& item : renderer->uploads) paths.push_back(item.remotePath);
    return paths;
}

XmlDocument SiteTest::Page(const std::string& localName) const {
    XmlDocument page;
    EXPECT_TRUE(page.load(settings.OutputDirPath + localName)) << localName;
    return page;
}

std::vector<std::string> SiteTest::OutputFiles() const {
    std::vector<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(settings.OutputDirPath)) {
        names.push_back(file.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> SiteTest::PageLinks() const {
    // Captures the value between double quotes; attributes in single quotes are not matched.
    const std::regex link("(?:href|src)=\"([^\"]*)\"");
    std::vector<std::string> links;
    for (const std::string& name : OutputFiles()) {
        if (name == "rss.xml") continue;
        const std::string page = ReadFile(settings.OutputDirPath + name);
        for (std::sregex_iterator it(page.begin(), page.end(), link), none; it != none; ++it) {
            std::string target = (*it)[1];
            // The home page and w3.org links do not lie below the base path, so they are dropped
            // before the base-path check.
            if (target == settings.PixtoraURL || target.rfind("http://www.w3.org/", 0) == 0) continue;
            EXPECT_EQ(target.rfind(renderer->basePath, 0), 0u) << name << ": " << target;
            // std::min keeps substr in range for a link that failed the check and is shorter than
            // the base path; a base path "/b/" and a link "/b/2006/" give "2006/", then
            // "2006/index.html".
            target = target.substr(std::min(target.size(), renderer->basePath.size()));
            if (target.empty() || target.back() == '/') target += "index.html";
            links.push_back(target);
        }
    }
    return links;
}

std::vector<std::string> SiteTest::LinksToNothing() const {
    const std::vector<std::string> remote = RemotePaths();
    // Order of the upload list does not matter here, so a set gives the lookups.
    const std::set<std::string> uploaded(remote.begin(), remote.end());
    std::vector<std::string> missing;
    for (const std::string& link : PageLinks()) {
        if (!uploaded.count(link)) missing.push_back(link);
    }
    return missing;
}

}  // namespace pixtora::testing
