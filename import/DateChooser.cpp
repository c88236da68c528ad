/*
 * Turns text that gives no representable date into 0 instead of an exception.
 */
#include "import/DateChooser.h"

#include "store/Errors.h"

namespace pixtora {

CTime ParseChosenDate(const std::string& text) {
    try {
        return ParseDateTime(text);
    } catch (const TimeConversionError&) {
        return 0;
    }
}

}  // namespace pixtora
