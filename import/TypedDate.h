#pragma once

#include <string>

#include "store/DateTime.h"

namespace pixtora {

// A date and time typed by the user: only a text that is all of one, "YYYY-MM-DD
// hh:mm:ss" where the hours, minutes and seconds may have one digit, read as
// ParseChosenDate reads a date in the log's form; 0 for any other text.
CTime ParseTypedDate(const std::string& text);

}  // namespace pixtora
