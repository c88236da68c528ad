// Local time in zones with daylight saving: the same text always gives the same time,
// whatever was converted before, and days run from one local midnight to the next.

#include "store/LocalTime.h"

#include <gtest/gtest.h>

#include "store/LocalCalendar.h"
#include "tests/support/ScopedTimeZone.h"

namespace pixtora {
namespace {

using testing::ScopedTimeZone;

// The time of a UTC text "YYYY-MM-DD hh:mm:ss".
CTime Utc(const std::string& text) { return WallClockSeconds(ReadDateColumns(text)); }

constexpr CTime kHour = 3600;

// The C library's mktime remembers the offset of its previous conversion; each case is
// converted right after a winter and right after a summer time of its zone.
const char* const kPrimers[] = {"2006-01-15 12:00:00", "2006-07-15 12:00:00"};

struct ParseCase {
    const char* name;
    const char* zone;
    const char* text;
    const char* utc;    // the time expected, as UTC
    const char* shown;  // its DateTimeText in the zone
};

void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.zone << " " << c.text; }

class ParseInZone : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseInZone, GivesOneTimeWhateverWasConvertedBefore) {
    const ParseCase& c = GetParam();
    ScopedTimeZone zone(c.zone);
    for (const char* primer : kPrimers) {
        SCOPED_TRACE(primer);
        ParseDateTime(primer);
        const CTime t = ParseDateTime(c.text);
        EXPECT_EQ(t, Utc(c.utc));
        EXPECT_EQ(DateTimeText(t), c.shown);
    }
}

INSTANTIATE_TEST_SUITE_P(
    DaylightSaving, ParseInZone,
    ::testing::ValuesIn(std::vector<ParseCase>{
        {"BerlinSummer", "Europe/Berlin", "2006-07-01 12:00:00", "2006-07-01 10:00:00", "2006-07-01 12:00:00"},
        // The hour repeated when the clocks go back gives its later, standard-time reading.
        {"BerlinRepeated", "Europe/Berlin", "2006-10-29 02:30:00", "2006-10-29 01:30:00", "2006-10-29 02:30:00"},
        {"BerlinBeforeRepeated", "Europe/Berlin", "2006-10-29 01:30:00", "2006-10-28 23:30:00", "2006-10-29 01:30:00"},
        // A time in the hour skipped when the clocks go forward moves forward by the gap.
        {"BerlinSkipped", "Europe/Berlin", "2006-03-26 02:30:00", "2006-03-26 01:30:00", "2006-03-26 03:30:00"},
        {"NewYorkRepeated", "America/New_York", "2009-11-01 01:30:00", "2009-11-01 06:30:00", "2009-11-01 01:30:00"},
        {"NewYorkSkipped", "America/New_York", "2009-03-08 02:30:00", "2009-03-08 07:30:00", "2009-03-08 03:30:00"},
        // Lord Howe Island moves its clocks by half an hour.
        {"LordHoweRepeated", "Australia/Lord_Howe", "2009-04-05 01:45:00", "2009-04-04 15:15:00", "2009-04-05 01:45:00"},
        {"LordHoweSkipped", "Australia/Lord_Howe", "2009-10-04 02:15:00", "2009-10-03 15:45:00", "2009-10-04 02:45:00"},
    }),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

struct DayCase {
    const char* name;
    const char* zone;
    const char* day;    // "YYYY-MM-DD"
    const char* start;  // the day's first time, as UTC
    CTime length;       // from its first time to the next day's
};

void PrintTo(const DayCase& c, std::ostream* out) { *out << c.zone << " " << c.day; }

class DayInZone : public ::testing::TestWithParam<DayCase> {};

TEST_P(DayInZone, RunsFromItsFirstTimeToTheNextDays) {
    const DayCase& c = GetParam();
    ScopedTimeZone zone(c.zone);
    for (const char* primer : kPrimers) {
        SCOPED_TRACE(primer);
        ParseDateTime(primer);
        const CTime noon = ParseDateTime(std::string(c.day) + " 12:00:00");
        const DateFields day = ReadDateColumns(c.day);
        const CTime start = FirstInstantOfDay(day.year, day.month, day.day);
        const CTime next = FirstInstantOfDay(day.year, day.month, day.day + 1);
        EXPECT_EQ(start, Utc(c.start));
        EXPECT_EQ(next - start, c.length);
        EXPECT_TRUE(start <= noon && noon < next);
        EXPECT_EQ(FormatTime(start, "%Y-%m-%d"), c.day);
    }
}

INSTANTIATE_TEST_SUITE_P(
    DaylightSaving, DayInZone,
    ::testing::ValuesIn(std::vector<DayCase>{
        {"BerlinWinter", "Europe/Berlin", "2006-01-05", "2006-01-04 23:00:00", 24 * kHour},
        {"BerlinClocksBack", "Europe/Berlin", "2006-10-29", "2006-10-28 22:00:00", 25 * kHour},
        {"BerlinClocksForward", "Europe/Berlin", "2006-03-26", "2006-03-25 23:00:00", 23 * kHour},
        {"NewYorkClocksBack", "America/New_York", "2009-11-01", "2009-11-01 04:00:00", 25 * kHour},
        {"NewYorkClocksForward", "America/New_York", "2009-03-08", "2009-03-08 05:00:00", 23 * kHour},
        // Havana set its clocks back from 01:00 to midnight: the day starts at the first.
        {"HavanaMidnightRepeated", "America/Havana", "1991-10-13", "1991-10-13 04:00:00", 25 * kHour},
        // Where midnight was skipped the day starts where the clocks jumped to.
        {"AsuncionMidnightSkipped", "America/Asuncion", "1972-10-01", "1972-10-01 04:00:00", 23 * kHour},
        {"LordHoweMidnightSkipped", "Australia/Lord_Howe", "1981-03-01", "1981-02-28 14:00:00", 23 * kHour + 30 * 60},
    }),
    [](const ::testing::TestParamInfo<DayCase>& info) { return std::string(info.param.name); });

TEST(MonthStartOf, IsTheFirstTimeOfTheFirstDayWhereItsMidnightWasSkipped) {
    struct MonthCase {
        const char* zone;
        const char* time;   // a time in the month
        const char* start;  // the month's first time, as UTC
    };
    const MonthCase cases[] = {
        {"America/Asuncion", "1972-10-15 12:00:00", "1972-10-01 04:00:00"},
        {"Australia/Lord_Howe", "1981-03-15 12:00:00", "1981-02-28 14:00:00"},
    };
    for (const MonthCase& c : cases) {
        SCOPED_TRACE(c.zone);
        ScopedTimeZone zone(c.zone);
        for (const char* primer : kPrimers) {
            ParseDateTime(primer);
            const CTime month = ParseDateTime(c.time);
            EXPECT_EQ(MonthStartOf(month), Utc(c.start));
            EXPECT_EQ(MonthStartOf(MonthStartOf(month, -1), 1), Utc(c.start));
        }
    }
}

}  // namespace
}  // namespace pixtora
