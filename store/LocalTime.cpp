#include "store/LocalTime.h"

#include <algorithm>
#include <ctime>
#include <optional>

namespace pixtora {
namespace {

constexpr CTime kSecondsPerDay = 86400;

// The offset from UTC, in seconds, that the machine's time zone applies at t.
CTime OffsetAt(CTime t) {
    const std::time_t value = static_cast<std::time_t>(t);
    std::tm local{};
    if (localtime_r(&value, &local) == nullptr) return 0;
    return local.tm_gmtoff;
}

// The times the zone shows as one wall-clock time: one as a rule, two in an hour the
// clocks repeat, none in an hour they skip.
struct Readings {
    // The wall-clock time, as WallClockSeconds gives it.
    CTime wall = 0;
    // The offset in force a day before it.
    CTime offsetBefore = 0;
    // The earliest and the latest time shown as wall, if any is.
    std::optional<CTime> earliest;
    std::optional<CTime> latest;
};

Readings ReadWallClock(CTime wall) {
    Readings readings;
    readings.wall = wall;
    readings.offsetBefore = OffsetAt(wall - kSecondsPerDay);
    const CTime offsetAfter = OffsetAt(wall + kSecondsPerDay);
    // With at most one change of the clock within those two days, a time shown as wall
    // lies at wall minus one of the two offsets, and is shown so when the zone applies
    // that very offset there. The larger offset gives the earlier time.
    for (const CTime offset : {std::max(readings.offsetBefore, offsetAfter), std::min(readings.offsetBefore, offsetAfter)}) {
        const CTime t = wall - offset;
        if (OffsetAt(t) != offset) continue;
        if (!readings.earliest) readings.earliest = t;
        readings.latest = t;
    }
    return readings;
}

}  // namespace

CTime WallClockSeconds(const DateFields& fields) {
    std::tm wall{};
    wall.tm_year = fields.year - 1900;
    wall.tm_mon = fields.month - 1;
    wall.tm_mday = fields.day;
    wall.tm_hour = fields.hour;
    wall.tm_min = fields.minute;
    wall.tm_sec = fields.second;
    return timegm(&wall);
}

CTime LocalInstant(const DateFields& fields) {
    const Readings readings = ReadWallClock(WallClockSeconds(fields));
    if (readings.latest) return *readings.latest;
    // Skipped: read with the offset in force before the gap, which the zone shows
    // moved forward by the gap.
    return readings.wall - readings.offsetBefore;
}

CTime LatestInstantAtOrBefore(const DateFields& fields) {
    const Readings readings = ReadWallClock(WallClockSeconds(fields));
    if (readings.latest) return *readings.latest;
    // Skipped: the zone shows the time read with the offset before the gap later than
    // the fields, and a day before it earlier (a gap lasts a day at most). In between,
    // the shown time only grows, so the last time shown earlier is found by halving.
    CTime earlier = readings.wall - readings.offsetBefore - kSecondsPerDay;
    CTime later = readings.wall - readings.offsetBefore;
    while (later - earlier > 1) {
        const CTime middle = earlier + (later - earlier) / 2;
        (middle + OffsetAt(middle) < readings.wall ? earlier : later) = middle;
    }
    return earlier;
}

CTime FirstInstantOfDay(int year, int month, int day) {
    const Readings readings = ReadWallClock(WallClockSeconds({year, month, day, 0, 0, 0}));
    if (readings.earliest) return *readings.earliest;
    // Skipped: the clocks jumped from the day before to the end of the gap.
    return readings.wall - readings.offsetBefore;
}

}  // namespace pixtora
