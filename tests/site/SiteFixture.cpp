#include "tests/site/SiteFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace pixtora::testing {
namespace {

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
    std::filesystem::create_directories(settings.StyleSheetDirPath);
    dialog = &progress;
    renderer->dialog = &progress;
}

void SiteTest::UseSampleTheme() {
    const std::filesystem::path fixtures = std::getenv("PIXTORA_FIXTURES");
    std::filesystem::copy(fixtures / "theme", settings.StyleSheetDirPath,
                          std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
}

void SiteTest::UseIdentityTheme(const std::string& themeXml) {
    WriteFile(settings.StyleSheetDirPath + "theme.xml", themeXml);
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

}  // namespace pixtora::testing
