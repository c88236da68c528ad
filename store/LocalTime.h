#pragma once

// The one conversion of a local wall-clock time into a CTime. Every caller that turns a
// local date and time into a time value goes through here, so the same fields always give
// the same time, whatever was converted before (the C library's mktime guesses the
// daylight-saving offset from the previous conversion).

#include "store/DateTime.h"

namespace pixtora {

// The fields as seconds of a clock that never changes (read as UTC). Fields outside the
// calendar are normalised: day 0 is the last day of the month before, hour 24 is
// midnight of the next day, month 13 is January of the next year.
CTime WallClockSeconds(const DateFields& fields);

// The time that the machine's time zone shows as these wall-clock fields. In an hour the
// clocks repeat, the later of the two times (standard time); in an hour they skip, the
// fields moved forward by the gap (02:30 gives the time shown as 03:30). Not checked
// against the log's range: the result may lie before the epoch.
CTime LocalInstant(const DateFields& fields);

// The latest time that the zone shows as these wall-clock fields or as an earlier one:
// in an hour the clocks repeat, the later of the two times; in an hour they skip, the
// last time before the gap. Not checked against the log's range.
CTime LatestInstantAtOrBefore(const DateFields& fields);

// The first time of a local day: its midnight, the earlier one when the clocks repeat
// it, and the time the clocks jump to when they skip it. Not checked against the log's
// range.
CTime FirstInstantOfDay(int year, int month, int day);

}  // namespace pixtora
