#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace pixtora {

// Seconds since 1970-01-01 00:00:00 UTC; 0 means "no date".
using CTime = std::int64_t;

// The last second the calendar functions accept: 3000-12-31 23:59:59 UTC.
inline constexpr CTime kLatestTime = 32535215999;

// The broken-down local time of t; false for a negative time or one after kLatestTime.
bool ToLocalTime(CTime t, std::tm& local);

// The broken-down UTC time of t; false for a negative time or one after kLatestTime.
bool ToUtcTime(CTime t, std::tm& utc);

// The first time a date of the log can have: time 0 stands for no date.
inline constexpr CTime kFirstLogTime = 1;

// The last time a date of the log can have: kLatestTime, or east of Greenwich the last
// second of the local year 3000, which comes before it.
CTime LastLogTime();

// Whether t lies in the range of the log's times: from the epoch to kLatestTime, in a
// local year up to 3000.
bool IsLogTime(CTime t);

// t itself when it lies in the range of the log's times; throws TimeConversionError
// otherwise.
CTime RequireLogTime(CTime t);

// The time of a local wall-clock time (fields outside the calendar are normalised),
// read as LocalInstant reads it; throws TimeConversionError when it cannot be represented.
CTime MakeLocalTime(int year, int month, int day, int hour, int minute, int second);

// Formats the local time of t with a strftime pattern into at most 127 UTF-16 code
// units; the empty text when t has no local time or the result does not fit.
std::string FormatTime(CTime t, const std::string& pattern);

// As FormatTime for an already broken-down time.
std::string FormatTime(const std::tm& time, const std::string& pattern);

// The entry key form of t: "%Y-%m-%d %H:%M:%S" in local time.
std::string DateTimeText(CTime t);

// The six fields of a date text read at fixed columns of characters (year 0-3, month
// 5-6, day 8-9, hour 11-12, minute 14-15, second 17-18), each as atoi reads it.
struct DateFields {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};
DateFields ReadDateColumns(const std::string& text);

// The time of the fields as they are, without range checks; nothing where they name no
// time of the log's range in this zone (a key of a log written in another zone may), so
// that a reader of many keys reads the others all the same.
std::optional<CTime> TimeFromColumns(const std::string& text);

// The local time the fields name: 0 when a field is out of range or the fields name a
// day or a time of day that does not exist (2024-02-30, 2024-03-00, 10:-1:00, 24:30:00;
// 24:00:00 is the next day's midnight), TimeConversionError when they name a local time
// that cannot be represented.
CTime TimeOfDateFields(const DateFields& fields);

// Reads a date text at its columns (ReadDateColumns) into the time TimeOfDateFields gives.
CTime ParseDateTime(std::string text);

}  // namespace pixtora
