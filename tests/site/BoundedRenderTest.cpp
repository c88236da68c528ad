// A log or a theme from anyone costs bounded work to render: entities are expanded once,
// when the file is loaded.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "tests/site/SiteFixture.h"
#include "tests/support/BuildSlowdown.h"
#include "tests/support/ResidentMemory.h"
#include "tests/support/StopTiming.h"
#include "tests/support/Watchdog.h"

namespace pixtora::testing {
namespace {

using Clock = std::chrono::steady_clock;

// How long work may take against the same work measured in the same run, so that a
// loaded or slower machine still passes: reading the file once, entities expanded, and
// rendering the same text written out. Substituting on every read took half a minute and
// more, dozens of times that.
std::chrono::duration<double> Bound(std::chrono::duration<double> readOnce, std::chrono::duration<double> writtenOut) {
    return 5 * (readOnce + writtenOut) + std::chrono::milliseconds(500);
}

// How long the XML service takes to read the text once.
std::chrono::duration<double> ReadOnce(const std::string& text) {
    const Clock::time_point start = Clock::now();
    XmlDocument document;
    document.loadXml(text);
    return Clock::now() - start;
}

// How long work takes.
std::chrono::duration<double> Timed(const std::function<void()>& work) {
    const Clock::time_point start = Clock::now();
    work();
    return Clock::now() - start;
}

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
    const std::chrono::duration<double> writtenOut = Timed([&] {
        LoadLogText("<log>" + EntryXml(Dated("2006-01-10 10:00:00", std::string(30 * 33000, 'x'))) + "</log>");
        renderer->RenderAll();
    });
    for (const FlatLogCase& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        std::string text = EntityDeclaration("log", c.entityLength) + "<log>";
        for (int i = 0; i < c.entries; ++i) {
            text += EntryXml(Dated("2006-01-" + std::to_string(10 + i) + " 10:00:00", References(c.referencesPerTitle)));
        }
        text += "</log>";
        const std::chrono::duration<double> readOnce = ReadOnce(text);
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
        std::printf("%s: load and render %.3f s, read once %.3f s, written out %.3f s\n", c.name, took.count(),
                    readOnce.count(), writtenOut.count());
        EXPECT_LT(took, Bound(readOnce, writtenOut));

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
    std::string writtenOutTheme = sample;
    writtenOutTheme.insert(name, "<about>" + std::string(20 * 330000, 'x') + "</about>");
    WriteFile(settings.StyleSheetDirPath + "theme.xml", writtenOutTheme);
    const std::chrono::duration<double> writtenOut = Timed([&] { renderer->RenderAll(); });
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
        const std::chrono::duration<double> readOnce = ReadOnce(theme);

        const Clock::time_point start = Clock::now();
        renderer->RenderAll();
        const std::chrono::duration<double> took = Clock::now() - start;
        std::printf("%s: render %.3f s, read once %.3f s, written out %.3f s\n", c.name, took.count(), readOnce.count(),
                    writtenOut.count());
        EXPECT_LT(took, Bound(readOnce, writtenOut));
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

// Variables s0 to s40, each twice the one before, and the last one's text: 2^40
// letters, unless the transformation's memory ends it.
std::string StringDoubling() {
    std::string variables = "<xsl:variable name=\"s0\" select=\"'x'\"/>";
    for (int i = 1; i <= 40; ++i) {
        const std::string before = "$s" + std::to_string(i - 1);
        variables +=
            "<xsl:variable name=\"s" + std::to_string(i) + "\" select=\"concat(" + before + "," + before + ")\"/>";
    }
    return "<xsl:template match=\"/\"><p>" + variables + "<xsl:value-of select=\"$s40\"/></p></xsl:template>";
}

struct RunawayCase {
    const char* name;
    std::string stylesheet;
    // Sets the one budget the stylesheet runs past; the others it never reaches.
    std::function<void(TransformLimits&)> budget;
};

// A stylesheet that runs past its operations, memory or processor time fails as any
// stylesheet that gives no page: each of its pages is skipped and named in the log, one
// box says so, and the other pages are made.
TEST_F(BoundedRenderTest, AStylesheetThatRunsPastABudgetSkipsItsPagesOnly) {
    const auto unreachable = [](TransformLimits& limits) {
        limits.operations = std::numeric_limits<unsigned long>::max();
        limits.processorTime = std::chrono::minutes(10);
    };
    const RunawayCase cases[] = {
        {"operations", kExponential, [](TransformLimits& limits) { limits.operations = 100000; }},
        // The memory every publish gives a page.
        {"memory", StringDoubling(), [](TransformLimits&) {}},
        {"processor time", kExponential,
         [&](TransformLimits& limits) {
             unreachable(limits);
             limits.processorTime = std::chrono::seconds(1);
         }},
    };
    for (const RunawayCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoadDates({"2006-01-11 10:00:00", "2006-01-10 10:00:00"});
        boxes.clear();
        progress.lines.clear();
        WriteStylesheet("single_page.xsl", c.stylesheet);
        c.budget(renderer->transformLimits);
        std::chrono::duration<double> took{};
        const double grewMb = static_cast<double>(PeakGrowthDuring([&] {
                                  // Far above the fraction of a second it takes: the runaway
                                  // stylesheets took days, gigabytes or minutes.
                                  took = FinishWithin(std::chrono::seconds(120),
                                                      "rendering with a stylesheet past a budget",
                                                      [&] { renderer->RenderAll(); });
                              })) /
                              (1 << 20);
        std::printf("rendering with a stylesheet past its %s: %.3f s, memory grew by %.0f MB\n", c.name, took.count(),
                    grewMb);
        if (kResidentMemoryTells) {
            EXPECT_LT(grewMb, 512);
        }

        EXPECT_THAT(progress.lines, ::testing::IsSupersetOf({
                                        "Skipped 2006/01/11/100000.html: the stylesheet single_page.xsl gave no page.",
                                        "Skipped 2006/01/10/100000.html: the stylesheet single_page.xsl gave no page.",
                                    }));
        EXPECT_EQ(Boxes(), std::vector<std::string>{"RenderSingle() The stylesheet single_page.xsl gave no page for "
                                                    "2006/01/11/100000.html. The pages it cannot make are skipped and "
                                                    "named in the log."});
        EXPECT_EQ(RemotePaths(), (std::vector<std::string>{
                                     "index.html", "2006/01/11/index.html", "2006/01/10/index.html", "2006/03.html",
                                     "2006/01/index.html", "rss.xml", "style.css", "images/logo.gif"}));
    }
}

// Stop ends the page under way within a second, whatever its stylesheet does; here
// nothing else would end it for days.
TEST_F(BoundedRenderTest, StopEndsATransformationUnderWayWithinASecond) {
    LoadDates({"2006-01-10 10:00:00"});
    WriteStylesheet("single_page.xsl", kExponential);
    renderer->transformLimits.operations = std::numeric_limits<unsigned long>::max();
    renderer->transformLimits.memory = std::size_t{1} << 30;
    renderer->transformLimits.processorTime = std::chrono::hours(1);
    const AfterStop after = MeasureStop(
        std::chrono::milliseconds(500), [&] { progress.running = 0; }, [&] { renderer->RenderAll(); });
    std::printf("the render ended %.3f s after Stop, %.3f s of processor time\n", after.wall.count(),
                after.processor.count());
    ASSERT_TRUE(after.stopped);
    // The work done after Stop is what the processor time counts; the wall time leaves
    // room for a loaded machine.
    EXPECT_LT(after.processor.count(), 1.0 * kBuildSlowdown);
    EXPECT_LT(after.wall.count(), 3.0 * kBuildSlowdown);
    EXPECT_THAT(RemotePaths(), ::testing::Not(::testing::Contains("2006/01/10/100000.html")));
}

}  // namespace
}  // namespace pixtora::testing
