#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "store/CalendarDate.h"
#include "store/DateTime.h"

namespace pixtora {

// The broken-down local time of t; raises TimeConversionError when t has none.
std::tm LocalTimeOf(CTime t);

// The first time of the month of t, or of the month monthsLater months after it
// (negative: before): the first time of its first day (see FirstInstantOfDay). Raises
// TimeConversionError when it cannot be represented.
CTime MonthStartOf(CTime t, int monthsLater = 0);

// The day and time the fields name on the calendar, apart from any time zone and from
// the log's range, so that it may lie before 1970 or after 3000: fields outside the
// calendar are normalised (day 0 is the last day of the month before, month 13 January
// of the next year), and the weekday and the day of the year are filled in. Formats
// with FormatTime like a local time, but for the zone's name and offset.
std::tm CalendarTime(const DateFields& fields);

// The calendar day of year, month and day, at 00:00:00 (normalised as CalendarTime).
std::tm CalendarDay(int year, int month, int day);

// The days from 1970-01-01 to the day of the calendar time (negative before it).
std::int64_t DayNumber(const std::tm& day);

// The first and the last day that a key of the log can name, in whatever time zone the
// log was written: 1969-12-31, the day of time 0 west of Greenwich, and 3000-12-31. In a
// zone east of Greenwich no time of the log's range lies on the first.
std::tm FirstDayOfTheRange();
std::tm LastDayOfTheRange();

// Whether the calendar day lies from FirstDayOfTheRange to LastDayOfTheRange.
bool IsDayOfTheRange(const CalendarDate& day);

// The fields of a text in the form of the log's keys, "%Y-%m-%d %H:%M:%S", that names a
// real day and time; nothing for any other text.
std::optional<DateFields> ReadKey(const std::string& text);

// The fields of a key that a log written in some time zone may hold: one that ReadKey
// reads, on a day of the range; nothing for any other text.
std::optional<DateFields> ReadLogKey(const std::string& text);

// Whether the text is such a key.
bool IsLogKey(const std::string& text);

// The day that a text in the form of the log's keys names in its first ten characters
// ("%Y-%m-%d"), when they are a real day; nothing otherwise.
std::optional<CalendarDate> DayOfKey(const std::string& text);

}  // namespace pixtora
