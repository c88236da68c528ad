#pragma once

#include <string>
#include <vector>

namespace pixtora::testing {

// Runs exiftool, a metadata reader and writer of its own, with the arguments and
// returns what it printed; throws std::runtime_error when it cannot run or fails.
std::string RunExiftool(const std::vector<std::string>& arguments);

// Every tag exiftool finds in the file, one "[group] Name: value" line each, in
// whatever part of the file it stands (EXIF, XMP, IPTC, maker notes, PNG text).
std::string EveryTag(const std::string& path);

}  // namespace pixtora::testing
