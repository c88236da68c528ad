#pragma once

#include <string>

namespace pixtora::bench {

// Which end of the log a synthetic log begins with.
enum class LogOrder { NewestFirst, OldestFirst };

// The text of a database.xml with `entries` entries, one every hoursApart hours going
// back from 2020-06-30, with titles, captions and image files like real ones. Saved logs
// stand newest first; a log oldest first makes a save move every entry. The log's dates
// begin in 1970: 13 hours apart fit 37,000 entries, 4 hours apart 120,000.
std::string SyntheticLogText(int entries, LogOrder order = LogOrder::NewestFirst, int hoursApart = 13);

// Writes that log to path.
void WriteSyntheticLog(const std::string& path, int entries, LogOrder order = LogOrder::NewestFirst,
                       int hoursApart = 13);

}  // namespace pixtora::bench
