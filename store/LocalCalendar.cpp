#include "store/LocalCalendar.h"

#include "store/Errors.h"
#include "store/LocalTime.h"

namespace pixtora {
std::tm LocalTimeOf(CTime t) {
    std::tm local{};
    if (!ToLocalTime(t, local)) throw TimeConversionError();
    return local;
}

CTime MonthStartOf(CTime t, int monthsLater) {
    const std::tm local = LocalTimeOf(t);
    return RequireLogTime(FirstInstantOfDay(local.tm_year + 1900, local.tm_mon + 1 + monthsLater, 1));
}

CTime MidnightPlusDays(CTime t, int days) {
    const std::tm local = LocalTimeOf(t);
    return RequireLogTime(FirstInstantOfDay(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday + days));
}

std::tm CalendarTime(const DateFields& fields) {
    const std::time_t seconds = static_cast<std::time_t>(WallClockSeconds(fields));
    std::tm time{};
    gmtime_r(&seconds, &time);
    return time;
}

std::tm CalendarDay(int year, int month, int day) { return CalendarTime({year, month, day, 0, 0, 0}); }

}  // namespace pixtora
