// A log or a theme from anyone costs bounded work to render: entities are expanded once,
// when the file is loaded.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "tests/site/SiteFixture.h"
#include "tests/support/BuildSlowdown.h"
#include "tests/support/Watchdog.h"

namespace pixtora::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A generous bound for work that takes well under a second here, so that a loaded
// machine still passes; substituting on every read took half a minute and more.
constexpr std::chrono::seconds kBounded = std::chrono::seconds(10) * kBuildSlowdown;

// An entity of entityLength letters referred to `references` times.
std::string EntityDeclaration(const char* root, std::size_t entityLength) {
    return std::string("<!DOCTYPE ") + root + " [<!ENTITY e \"" + std::string(entityLength, 'x') + "\">]>";
}

std::string References(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "&e;";
    return text;
}

struct FlatLogCase {
    const char* name;
    std::size_t entityLength;
    int entries;
    int referencesPerTitle;
    // Whether the log loads; otherwise it is unreadable and kept aside at the next save.
    bool loads;
};

class BoundedRenderTest : public SiteTest {
protected:
    BoundedRenderTest() { UseSampleTheme(); }
};

// About 100 KB of database.xml made of one entity referred to many times: read as about
// 1 MB of text, or refused when it would come to 30 MB.
TEST_F(BoundedRenderTest, AFlatEntityLogLoadsOnceAndRendersInBoundedTime) {
    const FlatLogCase cases[] = {
        {"within the bound", 30, 1, 33000, true},
        {"beyond the bound", 1000, 30, 1000, false},
    };
    for (const FlatLogCase& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        std::string text = EntityDeclaration("log", c.entityLength) + "<log>";
        for (int i = 0; i < c.entries; ++i) {
            text += EntryXml(Dated("2006-01-" + std::to_string(10 + i) + " 10:00:00", References(c.referencesPerTitle)));
        }
        text += "</log>";
        const Clock::time_point start = Clock::now();
        LoadLogText(text);
        LogEntry first;
        if (c.loads) {
            ASSERT_EQ(database.GetEntry("2006-01-10 10:00:00", first), 1);
            EXPECT_EQ(first.title, std::string(c.entityLength * c.referencesPerTitle, 'x'));
        } else {
            ASSERT_TRUE(log().selectNodes("log/entry").value().empty());
        }
        renderer->RenderAll();
        const std::chrono::duration<double> took = Clock::now() - start;
        std::printf("%s: load and render %.3f s\n", c.name, took.count());
        EXPECT_LT(took, kBounded);

        if (c.loads) {
            EXPECT_TRUE(Boxes().empty());
            EXPECT_THAT(OutputFiles(), ::testing::Contains("20060110100000.html"));
        } else {
            EXPECT_EQ(Boxes(), std::vector<std::string>{"RenderIndex() Exception occurred"});
            const std::string path = settings.DataBaseDirPath + "database.xml";
            database.SaveDatabase(path);
            bool keptAside = false;
            for (const auto& file : std::filesystem::directory_iterator(settings.DataBaseDirPath)) {
                keptAside = keptAside || ReadFile(file.path()) == text;
            }
            EXPECT_TRUE(keptAside);
        }
    }
}

// About 1 MB of theme.xml made of one entity referred to many times: read once, or
// refused as an unreadable theme when it would come to more than ten times its size.
TEST_F(BoundedRenderTest, AFlatEntityThemeLoadsOnceAndRendersInBoundedTime) {
    LoadDates({"2006-01-10 10:00:00"});
    const struct {
        const char* name;
        std::size_t entityLength;
        bool loads;
    } cases[] = {{"within the bound", 20, true}, {"beyond the bound", 30, false}};
    const std::string sample = ReadFile(settings.StyleSheetDirPath + "theme.xml");
    const std::size_t name = sample.find("<name>");
    ASSERT_NE(name, std::string::npos);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        boxes.clear();
        std::filesystem::remove_all(settings.OutputDirPath);
        std::filesystem::create_directories(settings.OutputDirPath);
        std::string theme = sample;
        theme.insert(name, "<about>" + References(330000) + "</about>");
        theme.insert(theme.find("<theme>"), EntityDeclaration("theme", c.entityLength));
        WriteFile(settings.StyleSheetDirPath + "theme.xml", theme);

        const Clock::time_point start = Clock::now();
        renderer->RenderAll();
        const std::chrono::duration<double> took = Clock::now() - start;
        std::printf("%s: render %.3f s\n", c.name, took.count());
        EXPECT_LT(took, kBounded);
        if (c.loads) {
            EXPECT_TRUE(Boxes().empty());
            EXPECT_THAT(OutputFiles(), ::testing::Contains("index.html"));
        } else {
            EXPECT_EQ(Boxes(), std::vector<std::string>{"RenderAll() Exception occurred"});
            EXPECT_TRUE(OutputFiles().empty());
        }
    }
}

// A stylesheet's entities are its own text: they reach the page as what they stand for.
TEST_F(BoundedRenderTest, AStylesheetsEntitiesReachThePageAsText) {
    LoadDates({"2006-01-10 10:00:00"});
    WriteFile(settings.StyleSheetDirPath + "index.xsl",
              "<!DOCTYPE xsl:stylesheet [<!ENTITY copy \"&#169; Anna\">]>"
              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
              "<xsl:output method=\"html\"/><xsl:template match=\"/\"><p title=\"&copy;\">&copy; 2006</p>"
              "</xsl:template></xsl:stylesheet>");
    renderer->RenderAll();
    EXPECT_EQ(ReadFile(settings.OutputDirPath + "index.html"), "<p title=\"\xC2\xA9 Anna\">\xC2\xA9 Anna 2006</p>\r\n");
}

// Templates that call themselves twice, 40 deep: 2^40 calls, days of work.
const char* const kExponential =
    "<xsl:template match=\"/\"><p><xsl:call-template name=\"twice\"><xsl:with-param name=\"n\" select=\"40\"/>"
    "</xsl:call-template></p></xsl:template><xsl:template name=\"twice\"><xsl:param name=\"n\"/>"
    "<xsl:if test=\"$n &gt; 0\"><xsl:call-template name=\"twice\"><xsl:with-param name=\"n\" select=\"$n - 1\"/>"
    "</xsl:call-template><xsl:call-template name=\"twice\"><xsl:with-param name=\"n\" select=\"$n - 1\"/>"
    "</xsl:call-template></xsl:if></xsl:template>";

// A stylesheet that runs past its budget fails as any stylesheet that gives no page:
// each of its pages is skipped and named in the log, one box says so, and the other
// pages are made.
TEST_F(BoundedRenderTest, AStylesheetThatRunsPastItsBudgetSkipsItsPagesOnly) {
    LoadDates({"2006-01-11 10:00:00", "2006-01-10 10:00:00"});
    WriteStylesheet("single_page.xsl", kExponential);
    renderer->transformLimits.operations = 100000;
    const std::chrono::duration<double> took =
        FinishWithin(std::chrono::seconds(120), "rendering with a stylesheet past its budget", [&] { renderer->RenderAll(); });
    std::printf("rendering with a stylesheet past a budget of 100,000 operations: %.3f s\n", took.count());
    EXPECT_LT(took, kBounded);

    EXPECT_THAT(progress.lines, ::testing::IsSupersetOf({
                                    "Skipped 2006/01/11/100000.html: the stylesheet single_page.xsl gave no page.",
                                    "Skipped 2006/01/10/100000.html: the stylesheet single_page.xsl gave no page.",
                                }));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"RenderSingle() The stylesheet single_page.xsl gave no page for "
                                                "2006/01/11/100000.html. The pages it cannot make are skipped and "
                                                "named in the log."});
    EXPECT_EQ(RemotePaths(), (std::vector<std::string>{"index.html", "2006/01/11/index.html", "2006/01/10/index.html",
                                                        "2006/03.html", "2006/01/index.html", "rss.xml", "style.css",
                                                        "images/logo.gif"}));
}

}  // namespace
}  // namespace pixtora::testing
