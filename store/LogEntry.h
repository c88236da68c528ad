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
    // The entry's key.
    CTime date = 0;
    std::int32_t imageWidth = 0;
    std::int32_t imageHeight = 0;
    std::int32_t thumbWidth = 0;
    std::int32_t thumbHeight = 0;
};

using LogEntryList = std::vector<LogEntry>;

}  // namespace pixtora
