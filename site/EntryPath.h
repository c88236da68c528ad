#pragma once

#include <ctime>
#include <string>

#include "store/DateTime.h"

namespace pixtora {

// The forms EntryPath gives for a point in time (local time).
enum class EntryPathKind {
    SinglePage,    // "%Y/%m/%d/%H%M%S"; callers append "." and the page extension
    DailyPage,     // "%Y/%m/%d/"; callers append the page file name
    WeeklyPage,    // "%Y/" and the two-digit week number; callers append "." and the extension
    MonthlyPage,   // "%Y/%m/"; callers append the page file name
    SingleAnchor,  // "%y%m%d%H%M%S"
    DailyAnchor,   // "%y%m%d"
};

// The week of the year of t with Sunday as its first day, counted from 1 (1 to 54):
// strftime's "%U" plus 1; 1 when t has no local time.
int WeekNumber(CTime t);

// The same for a broken-down local (or calendar) time.
int WeekNumber(const std::tm& time);

// The site-relative path of the page that shows t, or an anchor name. An empty text
// when t has no local time (WeeklyPage then gives "01"); "none" for an unknown kind.
std::string EntryPath(CTime t, EntryPathKind kind);

// The same for a broken-down local (or calendar) time, which may lie outside the log's
// range.
std::string EntryPath(const std::tm& time, EntryPathKind kind);

}  // namespace pixtora
