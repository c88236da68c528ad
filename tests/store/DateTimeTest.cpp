#include "store/DateTime.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "store/Errors.h"
#include "tests/support/ScopedTimeZone.h"

namespace pixtora {
namespace {

using testing::ScopedTimeZone;

TEST(DateTimeText, RoundTripsALocalTime) {
    ScopedTimeZone zone("CET-1");
    const CTime t = ParseDateTime("2006-01-05 14:30:00");
    EXPECT_EQ(t, 1136467800);  // 13:30:00 UTC
    EXPECT_EQ(DateTimeText(t), "2006-01-05 14:30:00");
}

TEST(DateTimeText, FormatsTheEpochAsLocalTimeAndNegativeTimesAsNothing) {
    ScopedTimeZone zone("CET-1");
    EXPECT_EQ(DateTimeText(0), "1970-01-01 01:00:00");
    EXPECT_EQ(DateTimeText(-1), "");
    EXPECT_EQ(DateTimeText(kLatestTime + 1), "");
}

// The log's last time is the last second of 3000 in UTC, or of the local year 3000 where
// that comes first; either way the calendar functions take it and not the second after.
TEST(LastLogTime, EndsWithTheYear3000InUtcAndOnTheLocalClock) {
    const std::pair<const char*, const char*> zones[] = {
        {"UTC0", "3000-12-31 23:59:59"},
        {"Europe/Berlin", "3000-12-31 23:59:59"},
        {"America/New_York", "3000-12-31 18:59:59"},
    };
    for (const auto& [name, last] : zones) {
        SCOPED_TRACE(name);
        ScopedTimeZone zone(name);
        EXPECT_EQ(DateTimeText(LastLogTime()), last);
        EXPECT_EQ(RequireLogTime(LastLogTime()), LastLogTime());
        EXPECT_THROW(RequireLogTime(LastLogTime() + 1), TimeConversionError);
    }
}

TEST(FormatTime, GivesNothingWhenTheResultExceeds127Units) {
    ScopedTimeZone zone("UTC0");
    EXPECT_EQ(FormatTime(0, std::string(127, 'x')), std::string(127, 'x'));
    EXPECT_EQ(FormatTime(0, std::string(128, 'x')), "");
    // Counted in UTF-16 units, not bytes: 100 two-byte characters fit.
    std::string umlauts;
    for (int i = 0; i < 100; ++i) umlauts += "\xC3\xA4";
    EXPECT_EQ(FormatTime(0, umlauts), umlauts);
    EXPECT_EQ(FormatTime(0, ""), "");
}

struct ParseCase {
    const char* text;
    const char* expected;  // DateTimeText of the result, "" for 0
};

TEST(ParseDateTime, ReadsFixedColumnsAndChecksRanges) {
    ScopedTimeZone zone("CET-1");
    const ParseCase cases[] = {
        {"", ""},
        {"1968-12-31 10:00:00", ""},
        {"2006-13-01 00:00:00", ""},
        {"2006-00-10 00:00:00", ""},
        {"2006-01-05 25:00:00", ""},
        {"2006-01-05 12:60:00", ""},
        {"2006-01-05 12:00:60", ""},
        {"2006-01-05 24:00:00", "2006-01-06 00:00:00"},
        // Read by columns, not by separators: month "1-", day " 9", hour "5:".
        {"2006-1-5 9:5:0", "2006-01-09 05:00:00"},
        // Columns count characters, not bytes: a no-break space is one.
        {"2006-01-05\xC2\xA0" "14:30:00", "2006-01-05 14:30:00"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        const CTime t = ParseDateTime(c.text);
        if (*c.expected == '\0') {
            EXPECT_EQ(t, 0);
        } else {
            EXPECT_EQ(DateTimeText(t), c.expected);
        }
    }
}

// Days and times that no calendar or clock shows give no date, as a month 13 does,
// instead of being moved into the next or the previous month or day.
TEST(ParseDateTime, GivesNoDateForImpossibleDaysAndTimes) {
    const ParseCase cases[] = {
        {"2024-02-30 10:00:00", ""},
        {"2024-04-31 10:00:00", ""},
        {"2024-03-00 10:00:00", ""},
        {"2023-02-29 10:00:00", ""},
        {"2100-02-29 10:00:00", ""},
        {"2024-01-32 10:00:00", ""},
        {"2024-01-05 -1:00:00", ""},
        {"2024-01-05 10:-1:00", ""},
        {"2024-01-05 10:00:-1", ""},
        // 24:00:00 is the end of the day; later times in hour 24 do not exist.
        {"2024-01-05 24:30:00", ""},
        {"2024-01-05 24:00:01", ""},
        {"2024-13-45 99:99:99", ""},
        {"yesterday", ""},
        {"2024-02-29 10:00:00", "2024-02-29 10:00:00"},
        {"2000-02-29 10:00:00", "2000-02-29 10:00:00"},
        {"2024-04-30 23:59:59", "2024-04-30 23:59:59"},
        {"2024-12-31 24:00:00", "2025-01-01 00:00:00"},
        {"1970-01-02 00:00:00", "1970-01-02 00:00:00"},
        {"3000-12-31 12:00:00", "3000-12-31 12:00:00"},
    };
    for (const char* zoneName : {"Europe/Berlin", "America/New_York"}) {
        ScopedTimeZone zone(zoneName);
        for (const ParseCase& c : cases) {
            SCOPED_TRACE(std::string(zoneName) + " " + c.text);
            const CTime t = ParseDateTime(c.text);
            if (*c.expected == '\0') {
                EXPECT_EQ(t, 0);
            } else {
                EXPECT_EQ(DateTimeText(t), c.expected);
            }
        }
    }
}

TEST(ParseDateTime, RaisesForTimesBeforeTheEpochOrAfter3000) {
    {
        ScopedTimeZone east("CET-1");
        EXPECT_THROW(ParseDateTime("1969-12-31 23:00:00"), TimeConversionError);
        EXPECT_THROW(ParseDateTime("3001-01-01 00:00:00"), TimeConversionError);
    }
    {
        // West of UTC the same local time lies after the epoch.
        ScopedTimeZone west("EST5");
        EXPECT_EQ(ParseDateTime("1969-12-31 23:00:00"), 4 * 3600);
    }
}

TEST(TimeFromColumns, SkipsTheRangeChecks) {
    ScopedTimeZone zone("UTC0");
    EXPECT_EQ(DateTimeText(TimeFromColumns("2006-13-01 00:00:00").value()), "2007-01-01 00:00:00");
    EXPECT_EQ(TimeFromColumns(""), std::nullopt);
}

}  // namespace
}  // namespace pixtora
