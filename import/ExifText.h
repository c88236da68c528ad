#pragma once

#include <optional>
#include <string>

#include "import/PropertyItem.h"

namespace pixtora {

// The text of an EXIF item of type ASCII: its value up to the terminating NUL, as UTF-8.
// A value that is not UTF-8 is read as Windows-1252, the code page older cameras and
// programs wrote. Characters an XML file cannot hold (control characters other than
// tab and line ends) are left out: the text goes into the log. Nothing for an item of
// any other type.
std::optional<std::string> AsciiItemText(const PropertyItem& item);

}  // namespace pixtora
