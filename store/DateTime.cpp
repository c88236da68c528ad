#include "store/DateTime.h"

#include <algorithm>
#include <cstdlib>

#include "platform/xml/Utf8.h"
#include "store/Errors.h"
#include "store/LocalTime.h"

namespace pixtora {
namespace {

constexpr std::size_t kFormatBufferUnits = 128;

int ReadColumn(const std::string& text, std::size_t first, std::size_t count) {
    return std::atoi(std::string(CodePointSlice(text, first, count)).c_str());
}

// Whether the day of the month exists in the Gregorian calendar.
bool IsRealDay(int year, int month, int day) {
    static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int last = kDaysInMonth[month - 1] + (month == 2 && leap ? 1 : 0);
    return day >= 1 && day <= last;
}

}  // namespace

bool ToLocalTime(CTime t, std::tm& local) {
    if (t < 0 || t > kLatestTime) return false;
    const std::time_t value = static_cast<std::time_t>(t);
    return localtime_r(&value, &local) != nullptr;
}

bool ToUtcTime(CTime t, std::tm& utc) {
    if (t < 0 || t > kLatestTime) return false;
    const std::time_t value = static_cast<std::time_t>(t);
    return gmtime_r(&value, &utc) != nullptr;
}

bool IsLogTime(CTime t) {
    // The conversions accept any year; the log's dates are limited to the epoch up to
    // the year 3000, and every caller treats a time outside that range as unrepresentable.
    std::tm local{};
    return ToLocalTime(t, local) && local.tm_year <= 3000 - 1900;
}

CTime RequireLogTime(CTime t) {
    if (!IsLogTime(t)) throw TimeConversionError();
    return t;
}

CTime LastLogTime() { return std::min(kLatestTime, FirstInstantOfDay(3001, 1, 1) - 1); }

CTime MakeLocalTime(int year, int month, int day, int hour, int minute, int second) {
    return RequireLogTime(LocalInstant({year, month, day, hour, minute, second}));
}

std::string FormatTime(const std::tm& time, const std::string& pattern) {
    if (pattern.empty()) return {};
    // A byte count that large holds any result that fits the 128 code units.
    char buffer[kFormatBufferUnits * 4];
    const std::size_t length = std::strftime(buffer, sizeof buffer, pattern.c_str(), &time);
    if (length == 0) return {};
    std::string result(buffer, length);
    if (Utf16Length(result) >= kFormatBufferUnits) return {};
    return result;
}

std::string FormatTime(CTime t, const std::string& pattern) {
    std::tm local{};
    if (!ToLocalTime(t, local)) return {};
    return FormatTime(local, pattern);
}

std::string DateTimeText(CTime t) { return FormatTime(t, "%Y-%m-%d %H:%M:%S"); }

DateFields ReadDateColumns(const std::string& text) {
    DateFields fields;
    fields.year = ReadColumn(text, 0, 4);
    fields.month = ReadColumn(text, 5, 2);
    fields.day = ReadColumn(text, 8, 2);
    fields.hour = ReadColumn(text, 11, 2);
    fields.minute = ReadColumn(text, 14, 2);
    fields.second = ReadColumn(text, 17, 2);
    return fields;
}

std::optional<CTime> TimeFromColumns(const std::string& text) {
    const CTime t = LocalInstant(ReadDateColumns(text));
    if (!IsLogTime(t)) return std::nullopt;
    return t;
}

CTime TimeOfDateFields(const DateFields& f) {
    if (f.year < 1969) return 0;
    if (f.month < 1 || f.month > 12) return 0;
    if (!IsRealDay(f.year, f.month, f.day)) return 0;
    if (f.hour < 0 || f.hour > 24) return 0;
    if (f.minute < 0 || f.minute > 59) return 0;
    if (f.second < 0 || f.second > 59) return 0;
    // 24:00:00 is the end of the day, the next day's midnight; nothing comes after it.
    if (f.hour == 24 && (f.minute != 0 || f.second != 0)) return 0;
    return MakeLocalTime(f.year, f.month, f.day, f.hour, f.minute, f.second);
}

CTime ParseDateTime(std::string text) { return TimeOfDateFields(ReadDateColumns(text)); }

}  // namespace pixtora
