#pragma once

#include <deque>

namespace pixtora {

// A day of the calendar, apart from any time zone. It names also a day that the zone
// skipped whole, on which no time lies, and a day whose times the log cannot hold.
struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;

    bool operator==(const CalendarDate&) const = default;
};

// Days of entries; GetAllActiveDates puts each day it finds at the front.
using CalendarDateList = std::deque<CalendarDate>;

}  // namespace pixtora
