#pragma once

#include <ctime>

#include "store/DateTime.h"

namespace pixtora {

// The broken-down local time of t; raises TimeConversionError when t has none.
std::tm LocalTimeOf(CTime t);

// The local midnight that starts the month of t, or the month monthsLater months after
// it (negative: before); raises TimeConversionError when it cannot be represented.
CTime MonthStartOf(CTime t, int monthsLater = 0);

// The local midnight of t's day moved by `days` calendar days (negative: back). Steps by
// calendar day, not by 86,400 seconds, so a change of the clock never shifts a day.
// Raises TimeConversionError when the result cannot be represented.
CTime MidnightPlusDays(CTime t, int days);

}  // namespace pixtora
