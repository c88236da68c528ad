#pragma once

#include <ctime>

#include "store/DateTime.h"

namespace pixtora {

// The broken-down local time of t; raises TimeConversionError when t has none.
std::tm LocalTimeOf(CTime t);

// The first time of the month of t, or of the month monthsLater months after it
// (negative: before): the first time of its first day (see FirstInstantOfDay). Raises
// TimeConversionError when it cannot be represented.
CTime MonthStartOf(CTime t, int monthsLater = 0);

// The first time of t's day moved by `days` calendar days (negative: back): its local
// midnight (see FirstInstantOfDay). Steps by calendar day, not by 86,400 seconds, so a
// day lasts 23, 24 or 25 hours and a change of the clock never shifts one. Raises
// TimeConversionError when the result cannot be represented.
CTime MidnightPlusDays(CTime t, int days);

// The day and time the fields name on the calendar, apart from any time zone and from
// the log's range, so that it may lie before 1970 or after 3000: fields outside the
// calendar are normalised (day 0 is the last day of the month before, month 13 January
// of the next year), and the weekday and the day of the year are filled in. Formats
// with FormatTime like a local time, but for the zone's name and offset.
std::tm CalendarTime(const DateFields& fields);

// The calendar day of year, month and day, at 00:00:00 (normalised as CalendarTime).
std::tm CalendarDay(int year, int month, int day);

}  // namespace pixtora
