#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/DateTime.h"

namespace pixtora {

// One photograph of the log. Passed by value; the database keeps its own copy.
struct LogEntry {
    std::string caption;
    std::string title;
    // Only ever filled by reading an entry back; new entries leave it empty.
    std::string author;
    // Main image and thumbnail, relative to the database folder, '/' separated.
    std::string imageName;
    std::string thumbName;
    // Camera make and model as one text: make, a blank, model.
    std::string cameraMake;
    // The entry's date and time.
    CTime date = 0;
    std::int32_t imageWidth = 0;
    std::int32_t imageHeight = 0;
    std::int32_t thumbWidth = 0;
    std::int32_t thumbHeight = 0;
    // The entry's key as the log holds it, when the entry was read from the log; empty
    // for a new entry, whose key is DateTimeText(date). The key is the entry's text:
    // where this zone cannot show a key's time (an hour the clocks skip), date is the
    // time the zone gives it, where it has no time of the log's range for the key (in a
    // log written in another zone), date is 0, and only the key still names the entry.
    std::string key;
};

using LogEntryList = std::vector<LogEntry>;

// The texts of an entry that the user edits.
enum class EntryText { Title, Caption };

}  // namespace pixtora
