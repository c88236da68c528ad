// The record of what a publish left out of the site: its summary line, and how far it
// lets EarliestNotPublished move so that the images of a left-out entry are still sent.

#include "site/LeftOut.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ScopedTimeZone.h"

namespace pixtora::testing {
namespace {

TEST(LeftOutTest, NothingLeftOutIsEmpty) {
    const LeftOut nothing;
    EXPECT_TRUE(nothing.empty());
    EXPECT_EQ(nothing.MarkLimit(0), std::nullopt);
}

TEST(LeftOutTest, TheSummaryNamesEachKindOfThingLeftOutOnce) {
    LeftOut some;
    some.Page();
    EXPECT_FALSE(some.empty());
    EXPECT_EQ(some.Summary(), "Left out of the site: 1 page.");

    LeftOut all;
    all.Entry("2006-01-10 12:30:00");
    all.ThemeFile();
    all.PagesOf("single-entry pages");
    all.Page();
    all.Theme();
    all.Page();
    all.ThemeFile();
    all.PagesOf("single-entry pages");
    all.Entry("");
    EXPECT_EQ(all.Summary(), "Left out of the site: the theme, as theme.xml could not be used; single-entry pages; "
                             "2 pages; 2 theme files; 2 entries.");
}

struct MarkCase {
    const char* name;
    const char* zone;
    // The mark when the publish began, as a key of that zone; empty: 0.
    std::string since;
    std::vector<std::string> entries;
    // The limit as a key of that zone; "0" for the mark 0; empty: none.
    std::string limit;
};

TEST(LeftOutTest, TheMarkStopsAtTheEndOfTheDayBeforeTheEarliestLeftOutEntryThisPublishSelects) {
    const MarkCase cases[] = {
        {"never published", "Europe/Berlin", "", {"2006-01-10 12:30:00"}, "2006-01-09 23:59:59"},
        {"the earliest of several", "America/New_York", "", {"2006-03-01 10:00:00", "2006-01-10 12:30:00"},
         "2006-01-09 23:59:59"},
        // The key reads as 03:30, later than its own text.
        {"a key in the hour the clocks skip", "Europe/Berlin", "", {"2006-03-26 02:30:00"}, "2006-03-25 23:59:59"},
        {"a key on a day whose midnight is skipped", "America/Sao_Paulo", "", {"2006-11-05 00:30:00"},
         "2006-11-04 23:59:59"},
        {"the mark already on the entry's day", "Europe/Berlin", "2006-01-10 08:00:00", {"2006-01-10 12:30:00"},
         "2006-01-10 08:00:00"},
        {"an entry before the mark", "Europe/Berlin", "2006-02-01 00:00:00", {"2006-01-10 12:30:00"}, ""},
        // Before time 0 in Berlin: every image stays to send.
        {"a key this zone cannot hold", "Europe/Berlin", "", {"1970-01-01 00:30:00"}, "0"},
        {"the first day of the range", "UTC", "", {"1970-01-01 00:00:00"}, "0"},
        {"the last day of the range", "America/New_York", "", {"3000-12-31 23:30:00"}, "3000-12-30 23:59:59"},
        {"no date or no key", "Europe/Berlin", "", {"", "2006-02-30 10:00:00", "yesterday"}, ""},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedTimeZone zone(c.zone);
        LeftOut leftOut;
        for (const std::string& entry : c.entries) leftOut.Entry(entry);
        const CTime since = c.since.empty() ? 0 : ParseDateTime(c.since);
        const std::optional<CTime> limit = leftOut.MarkLimit(since);
        if (c.limit.empty()) {
            EXPECT_EQ(limit, std::nullopt);
        } else if (c.limit == "0") {
            EXPECT_EQ(limit, CTime{0});
        } else {
            ASSERT_TRUE(limit.has_value());
            EXPECT_EQ(DateTimeText(*limit), c.limit);
        }
    }
}

}  // namespace
}  // namespace pixtora::testing
