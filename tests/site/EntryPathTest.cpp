/*
 * Tests EntryPath, which turns a time and an EntryPathKind into a page path or an anchor, and
 * WeekNumber, which those paths use. Times come from ParseDateTime under a zone fixed by
 * ScopedTimeZone, so every expected path is in that local time.
 */
#include "site/EntryPath.h"

#include <gtest/gtest.h>

#include "tests/support/ScopedTimeZone.h"

namespace pixtora {
namespace {

struct PathCase {
    const char* time;
    EntryPathKind kind;
    const char* path;
};

TEST(EntryPath, FormsEveryKindInLocalTime) {
    // In POSIX TZ form "CET-1" is UTC+1 with no daylight saving, so local time is never shifted by
    // a clock change.
    testing::ScopedTimeZone zone("CET-1");
    const PathCase cases[] = {
        {"2006-02-14 14:30:05", EntryPathKind::SinglePage, "2006/02/14/143005"},
        {"2006-02-14 14:30:05", EntryPathKind::DailyPage, "2006/02/14/"},
        {"2006-02-14 14:30:05", EntryPathKind::WeeklyPage, "2006/08"},
        {"2006-02-14 14:30:05", EntryPathKind::MonthlyPage, "2006/02/"},
        {"2006-02-14 14:30:05", EntryPathKind::SingleAnchor, "060214143005"},
        {"2006-02-14 14:30:05", EntryPathKind::DailyAnchor, "060214"},
        // Weeks start on Sunday and stay within their calendar year.
        {"2006-12-30 12:00:00", EntryPathKind::WeeklyPage, "2006/53"},
        {"2006-12-31 12:00:00", EntryPathKind::WeeklyPage, "2006/54"},
        {"2007-01-01 12:00:00", EntryPathKind::WeeklyPage, "2007/01"},
        {"2007-01-06 23:59:59", EntryPathKind::WeeklyPage, "2007/01"},
        {"2007-01-07 00:00:00", EntryPathKind::WeeklyPage, "2007/02"},
        // 1 January 2006 is a Sunday: that year has no week 01.
        {"2006-01-01 00:00:00", EntryPathKind::WeeklyPage, "2006/02"},
        {"2006-10-15 08:00:00", EntryPathKind::WeeklyPage, "2006/43"},
    };
    for (const PathCase& c : cases) {
        // The trace shows the kind as its number, since the enum has no text form.
        SCOPED_TRACE(std::string(c.time) + " kind " + std::to_string(static_cast<int>(c.kind)));
        EXPECT_EQ(EntryPath(ParseDateTime(c.time), c.kind), c.path);
    }
}

// %U counts weeks that start on Sunday, and days before the year's first Sunday are week 0. So 1
// January 2007, a Monday, gives 0+1=1, 1 January 2006, a Sunday, gives 1+1=2, and 31 December 2006
// gives 53+1=54.
TEST(EntryPath, WeekNumberIsPercentUPlusOne) {
    testing::ScopedTimeZone zone("CET-1");
    EXPECT_EQ(WeekNumber(ParseDateTime("2006-01-01 00:00:00")), 2);
    EXPECT_EQ(WeekNumber(ParseDateTime("2007-01-01 00:00:00")), 1);
    EXPECT_EQ(WeekNumber(ParseDateTime("2006-12-31 00:00:00")), 54);
}

TEST(EntryPath, UnknownKindAndTimeWithoutLocalForm) {
    // A value outside the enum gives the text "none".
    EXPECT_EQ(EntryPath(1000, static_cast<EntryPathKind>(6)), "none");
    const EntryPathKind kinds[] = {EntryPathKind::SinglePage, EntryPathKind::DailyPage, EntryPathKind::MonthlyPage,
                                   EntryPathKind::SingleAnchor, EntryPathKind::DailyAnchor};
    // Every kind except the weekly page gives an empty text for a time with no local form.
    for (const EntryPathKind kind : kinds) EXPECT_EQ(EntryPath(-5, kind), "");
    // An empty week text counts as week 0.
    EXPECT_EQ(EntryPath(-5, EntryPathKind::WeeklyPage), "01");
}

}  // namespace
}  // namespace pixtora
