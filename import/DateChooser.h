#pragma once

#include <functional>
#include <string>

#include "store/DateTime.h"

namespace pixtora {

// What the importer asks about the date of a photo being imported.
struct DateQuestion {
    // The date offered, in DateTimeText form: the camera's, or the first free second
    // after it when an entry holds the camera's; empty when the photo has none.
    std::string dateText;
    // The camera's date when an entry holds it already; empty otherwise.
    std::string takenCameraDate;
    // Whether an entry holds a date already, so that a new entry never takes its place;
    // empty when none does.
    std::function<bool(CTime)> isTaken;
};

// Asks the user for the date and time of a photo being imported.
class DateChooser {
public:
    virtual ~DateChooser() = default;

    // Asks the question and returns the date chosen, which no entry holds.
    virtual CTime ChooseDate(const DateQuestion& question) = 0;
};

// ParseDateTime for a date that came from outside (a camera, a typed text): a text that
// names a time the calendar functions cannot represent gives 0 like any other text
// that gives no date.
CTime ParseChosenDate(const std::string& text);

}  // namespace pixtora
