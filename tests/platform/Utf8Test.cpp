#include "platform/xml/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace pixtora {
namespace {

TEST(OneLineText, ReplacesWhatCouldBreakTheLineAndKeepsEveryOtherCharacter) {
    struct Case {
        const char* name;
        std::string text;
        std::string line;
    };
    const std::string replaced = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"plain", "PUT: index.html", "PUT: index.html"},
        {"letters of any script", "Stra\xC3\x9F" "e \xE6\x97\xA5 \xF0\x9F\x93\xB7",
         "Stra\xC3\x9F" "e \xE6\x97\xA5 \xF0\x9F\x93\xB7"},
        {"line breaks", "a\r\nPUT: forged", "a" + replaced + replaced + "PUT: forged"},
        {"tab, escape, null, delete", std::string("\t\x1B[2J\0\x7F", 7),
         replaced + replaced + "[2J" + replaced + replaced},
        {"C1 next line", "a\xC2\x85" "b", "a" + replaced + "b"},
        {"line and paragraph separators", "a\xE2\x80\xA8" "b\xE2\x80\xA9", "a" + replaced + "b" + replaced},
        {"malformed", "a\xC3", "a" + replaced},
        {"no-break space stays", "a\xC2\xA0" "b", "a\xC2\xA0" "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OneLineText(c.text), c.line);
    }
}

}  // namespace
}  // namespace pixtora
