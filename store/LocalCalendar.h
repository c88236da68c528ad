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

}  // namespace pixtora
