#pragma once

#include <string>

#include "store/DateTime.h"

namespace pixtora {

// Asks the user for the date and time of a photo being imported.
class DateChooser {
public:
    virtual ~DateChooser() = default;

    // Offers dateText (the camera's date in DateTimeText form, or empty when the photo
    // has none) and returns the date chosen; 0 is a valid answer.
    virtual CTime ChooseDate(const std::string& dateText) = 0;
};

// ParseDateTime for a date that came from outside (a camera, a typed text): a text that
// names a time the calendar functions cannot represent gives 0 like any other text
// that gives no date.
CTime ParseChosenDate(const std::string& text);

}  // namespace pixtora
