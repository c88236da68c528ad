// A stylesheet of a few dozen instructions can ask for gigabytes or for minutes of work
// between two instructions; its transformation ends within its budgets of memory and
// processor time, and within a moment of being asked to end.

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>

#include "platform/xml/XmlDocument.h"
#include "tests/support/BuildSlowdown.h"
#include "tests/support/ResidentMemory.h"
#include "tests/support/StopTiming.h"
#include "tests/support/Watchdog.h"

namespace pixtora {
namespace {

using testing::AfterStop;
using testing::FinishWithin;
using testing::kBuildSlowdown;
using testing::kResidentMemoryTells;
using testing::MeasureStop;
using testing::PeakGrowthDuring;
using testing::ProcessProcessorTime;

std::string Stylesheet(const std::string& body) {
    return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
           "xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\">"
           "<xsl:output method=\"html\"/>" +
           body + "</xsl:stylesheet>";
}

std::string MainTemplate(const std::string& content) {
    return "<xsl:template match=\"/\"><p>" + content + "</p></xsl:template>";
}

// Variables s0 to s<levels>, each twice the one before: s<levels> holds 2^levels letters.
std::string DoubledString(int levels) {
    std::string variables = "<xsl:variable name=\"s0\" select=\"'x'\"/>";
    for (int i = 1; i <= levels; ++i) {
        const std::string before = "$s" + std::to_string(i - 1);
        variables +=
            "<xsl:variable name=\"s" + std::to_string(i) + "\" select=\"concat(" + before + "," + before + ")\"/>";
    }
    return variables;
}

// Variables r0 to r<levels>, result tree fragments each holding two copies of the one
// before: r<levels> holds 2^levels elements.
std::string DoubledTree(int levels) {
    std::string variables = "<xsl:variable name=\"r0\"><a>x</a></xsl:variable>";
    for (int i = 1; i <= levels; ++i) {
        const std::string before = "$r" + std::to_string(i - 1);
        variables += "<xsl:variable name=\"r" + std::to_string(i) + "\"><xsl:copy-of select=\"" + before +
                     "\"/><xsl:copy-of select=\"" + before + "\"/></xsl:variable>";
    }
    return variables;
}

// A page of 2^power empty n elements.
XmlDocument PageOfNodes(int power) {
    std::string text = "<page>";
    text.reserve(text.size() + (std::size_t{1} << power) * 4 + 7);
    for (std::size_t i = 0; i < (std::size_t{1} << power); ++i) text += "<n/>";
    XmlDocument page;
    EXPECT_TRUE(page.loadXml(text + "</page>"));
    return page;
}

struct HostileCase {
    const char* name;
    std::string stylesheet;
    // The page holds 2^nodes n elements.
    int nodes = 0;
};

// The picture of format-number holds 2^kPictureLevels zeros: 16 MB, 64 KB in the
// sanitized builds, whose realloc always copies, so that libxml2's translate, which grows
// its result a few bytes at a time in one XPath step, takes minutes there.
constexpr int kPictureLevels = kBuildSlowdown == 1 ? 24 : 16;

std::vector<HostileCase> HostileCases() {
    const std::string grow =
        "<xsl:template name=\"grow\"><xsl:param name=\"chunk\"/><xsl:param name=\"s\"/><xsl:param name=\"n\"/>"
        "<xsl:choose><xsl:when test=\"$n &gt; 0\"><xsl:call-template name=\"grow\">"
        "<xsl:with-param name=\"chunk\" select=\"$chunk\"/><xsl:with-param name=\"s\" select=\"concat($s,$chunk)\"/>"
        "<xsl:with-param name=\"n\" select=\"$n - 1\"/></xsl:call-template></xsl:when>"
        "<xsl:otherwise><xsl:value-of select=\"string-length($s)\"/></xsl:otherwise></xsl:choose></xsl:template>";
    return {
        {"string doubling, 26 levels", Stylesheet(MainTemplate(DoubledString(26) + "<xsl:value-of select=\"$s26\"/>"))},
        {"string doubling, 40 levels", Stylesheet(MainTemplate(DoubledString(40) + "<xsl:value-of select=\"$s40\"/>"))},
        {"result tree doubling, 22 levels",
         Stylesheet(MainTemplate(DoubledTree(22) + "<xsl:copy-of select=\"$r22\"/>"))},
        {"recursive variable chain",
         Stylesheet(
             MainTemplate(DoubledString(12) +
                          "<xsl:call-template name=\"grow\"><xsl:with-param name=\"chunk\" select=\"$s12\"/>"
                          "<xsl:with-param name=\"s\" select=\"''\"/><xsl:with-param name=\"n\" select=\"1400\"/>"
                          "</xsl:call-template>") +
             grow)},
        {"translate on a huge string",
         Stylesheet(
             MainTemplate(DoubledString(28) + "<xsl:value-of select=\"string-length(translate($s28,'x','y'))\"/>"))},
        {"format-number with a 16 MB picture",
         Stylesheet(MainTemplate(DoubledString(kPictureLevels) + "<xsl:value-of select=\"format-number(1,translate($s" +
                                 std::to_string(kPictureLevels) + ",'x','0'))\"/>"))},
        {"xsl:sort over 2^20 nodes",
         Stylesheet(MainTemplate("<xsl:for-each select=\"page/n\"><xsl:sort select=\"(position() mod 2) * 1048576 + "
                                 "floor(position() div 2)\" data-type=\"number\"/><xsl:if test=\"position() = 1\">"
                                 "<xsl:value-of select=\"name()\"/></xsl:if></xsl:for-each>")),
         20},
        {"key() over 2^20 nodes",
         Stylesheet("<xsl:key name=\"k\" match=\"n\" use=\"generate-id()\"/>" +
                    MainTemplate("<xsl:value-of select=\"count(key('k','x'))\"/>")),
         20},
        {"xsl:number level=any over 2^16 nodes",
         Stylesheet(MainTemplate("<xsl:for-each select=\"page/n\"><xsl:number level=\"any\"/></xsl:for-each>")), 16},
        {"xsl:number level=any over 2^18 nodes",
         Stylesheet(MainTemplate("<xsl:for-each select=\"page/n\"><xsl:number level=\"any\"/></xsl:for-each>")), 18},
        {"generate-id over 2^20 nodes",
         Stylesheet(
             MainTemplate("<xsl:for-each select=\"page/n\"><xsl:value-of select=\"generate-id()\"/></xsl:for-each>")),
         20},
    };
}

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileStylesheetTest : public ::testing::TestWithParam<HostileCase> {
protected:
    HostileStylesheetTest() {
        EXPECT_TRUE(stylesheet.loadXml(GetParam().stylesheet));
        page = PageOfNodes(GetParam().nodes);
    }

    XmlDocument stylesheet;
    XmlDocument page;
};

// With the memory budget of every transformation and a tenth of its processor time:
// each case took gigabytes, or a minute and more, without them.
TEST_P(HostileStylesheetTest, EndsWithinItsBudgets) {
    const HostileCase& c = GetParam();
    TransformLimits limits;
    limits.processorTime = kTransformProcessorTime / 10;
    const std::chrono::duration<double> processorBefore = ProcessProcessorTime();
    std::optional<std::string> text;
    std::chrono::duration<double> took{};
    const double grewMb = static_cast<double>(PeakGrowthDuring([&] {
                              took = FinishWithin(std::chrono::seconds(600), c.name,
                                                  [&] { text = page.transformNode(stylesheet, {}, limits); });
                          })) /
                          (1 << 20);
    const std::chrono::duration<double> processor = ProcessProcessorTime() - processorBefore;
    std::printf("%s: %.2f s, %.2f s of processor time, memory grew by %.0f MB, %s\n", c.name, took.count(),
                processor.count(), grewMb, text ? "made a page" : "failed");
    EXPECT_FALSE(text.has_value());
    EXPECT_LT(processor.count(), 30.0 * kBuildSlowdown);
    if (kResidentMemoryTells) {
        EXPECT_LT(grewMb, 512);
    }
}

// Budgets the cases never reach in the time the test gives them: only Stop ends them.
TEST_P(HostileStylesheetTest, EndsWithinASecondOfStop) {
    std::atomic<bool> running = true;
    TransformLimits limits;
    limits.operations = std::numeric_limits<unsigned long>::max();
    limits.memory = std::size_t{1} << 30;
    limits.processorTime = std::chrono::minutes(10);
    limits.keepRunning = [&] { return running.load(); };
    std::optional<std::string> text;
    const AfterStop after = MeasureStop(
        std::chrono::milliseconds(300), [&] { running = false; },
        [&] { text = page.transformNode(stylesheet, {}, limits); });
    std::printf("%s: ended %.3f s after Stop, %.3f s of processor time\n", GetParam().name, after.wall.count(),
                after.processor.count());
    EXPECT_FALSE(text.has_value());
    // format-number's short picture of the sanitized builds is refused before Stop.
    if (!after.stopped) GTEST_SKIP() << "the case failed before it was stopped";
    // The work done after Stop is what the processor time counts; the wall time leaves
    // room for a loaded machine.
    EXPECT_LT(after.processor.count(), 1.0 * kBuildSlowdown);
    EXPECT_LT(after.wall.count(), 3.0 * kBuildSlowdown);
}

// format-number takes the pictures of real themes, and refuses one longer than any of
// them, which it would go through in one step that nothing can end.
TEST(FormatNumber, TakesPicturesUpToTheLongestAndRefusesLongerOnes) {
    const struct {
        std::string picture;
        // How the page ends; nothing when there is no page.
        std::optional<std::string> pageEnd;
    } cases[] = {
        {"#,##0.00", "<p>1,234.50</p>\n"},
        {std::string(4096, '0'), "01235</p>\n"},
        {std::string(4097, '0'), std::nullopt},
    };
    XmlDocument page;
    ASSERT_TRUE(page.loadXml("<page/>"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture.size());
        XmlDocument stylesheet;
        ASSERT_TRUE(stylesheet.loadXml(
            Stylesheet(MainTemplate("<xsl:value-of select=\"format-number(1234.5,'" + c.picture + "')\"/>"))));
        const std::optional<std::string> text = page.transformNode(stylesheet);
        ASSERT_EQ(text.has_value(), c.pageEnd.has_value());
        if (text) {
            EXPECT_TRUE(text->ends_with(*c.pageEnd)) << *text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileStylesheetTest, ::testing::ValuesIn(HostileCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != 0; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             }
                             return name;
                         });

}  // namespace
}  // namespace pixtora
