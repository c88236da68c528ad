/*
 * Works out calendar days and log keys with UTC arithmetic, so days outside the machine zone's
 * range can still be named and compared. A key is accepted only when formatting its read fields
 * gives back the same text. Only LocalTimeOf and MonthStartOf depend on the local zone.
 */
#include "store/LocalCalendar.h"

#include "store/Errors.h"
#include "store/LocalTime.h"

namespace pixtora {
namespace {

constexpr CTime kSecondsPerDay = 86400;

}  // namespace

std::tm LocalTimeOf(CTime t) {
    std::tm local{};
    // A time with no local reading raises an error rather than returning a zeroed tm.
    if (!ToLocalTime(t, local)) throw TimeConversionError();
    return local;
}

CTime MonthStartOf(CTime t, int monthsLater) {
    const std::tm local = LocalTimeOf(t);
    // The month may pass 12: December plus one asks for month 13, which normalises to January of
    // the next year.
    return RequireLogTime(FirstInstantOfDay(local.tm_year + 1900, local.tm_mon + 1 + monthsLater, 1));
}

std::tm CalendarTime(const DateFields& fields) {
    const std::time_t seconds = static_cast<std::time_t>(WallClockSeconds(fields));
    std::tm time{};
    // Converting back from the timegm seconds normalises the fields without any zone offset.
    gmtime_r(&seconds, &time);
    return time;
}

std::tm CalendarDay(int year, int month, int day) { return CalendarTime({year, month, day, 0, 0, 0}); }

std::int64_t DayNumber(const std::tm& day) {
    // Midnights are whole multiples of 86400, so this division is exact even before 1970:
    // 1969-12-31 gives -1.
    return WallClockSeconds({day.tm_year + 1900, day.tm_mon + 1, day.tm_mday, 0, 0, 0}) / kSecondsPerDay;
}

std::tm FirstDayOfTheRange() { return CalendarDay(1969, 12, 31); }

std::tm LastDayOfTheRange() { return CalendarDay(3000, 12, 31); }

bool IsDayOfTheRange(const CalendarDate& day) {
    const std::int64_t number = DayNumber(CalendarDay(day.year, day.month, day.day));
    return number >= DayNumber(FirstDayOfTheRange()) && number <= DayNumber(LastDayOfTheRange());
}

std::optional<DateFields> ReadKey(const std::string& text) {
    const DateFields fields = ReadDateColumns(text);
    // Formatting back rejects normalised text: "2023-02-30 10:00:00" comes back as "2023-03-02
    // 10:00:00".
    if (FormatTime(CalendarTime(fields), "%Y-%m-%d %H:%M:%S") != text) return std::nullopt;
    return fields;
}

std::optional<DateFields> ReadLogKey(const std::string& text) {
    const std::optional<DateFields> key = ReadKey(text);
    if (!key || !IsDayOfTheRange({key->year, key->month, key->day})) return std::nullopt;
    return key;
}

bool IsLogKey(const std::string& text) { return ReadLogKey(text).has_value(); }

std::optional<CalendarDate> DayOfKey(const std::string& text) {
    const DateFields fields = ReadDateColumns(text);
    // Only the date part is checked, so the time columns may hold anything.
    if (FormatTime(CalendarDay(fields.year, fields.month, fields.day), "%Y-%m-%d") != text.substr(0, 10)) {
        return std::nullopt;
    }
    return CalendarDate{fields.year, fields.month, fields.day};
}

}  // namespace pixtora
