#pragma once

#include <string>

namespace pixtora::bench {

// The text of a database.xml with `entries` entries, newest first, one every 13 hours
// going back from 2020-06-30, with titles, captions and image files like real ones.
std::string SyntheticLogText(int entries);

// Writes the log into a fresh folder under the temporary folder and returns the path of
// its database.xml.
std::string WriteSyntheticLog(int entries);

}  // namespace pixtora::bench
