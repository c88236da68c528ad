#pragma once

#include <gtest/gtest.h>

#include <string>

#include "store/LogEntry.h"
#include "store/XmlEntryDatabase.h"
#include "tests/support/RecordedMessages.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TempDir.h"

namespace pixtora::testing {

// A log in a temporary database folder, at UTC+1, with its message boxes recorded.
class DatabaseTest : public ::testing::Test {
protected:
    DatabaseTest() { database.LoadDatabase(path()); }

    std::string path() const { return (dir.path() / "database.xml").string(); }

    // An entry with the given key whose texts and files are derived from the title.
    static LogEntry Entry(const std::string& key, const std::string& title) {
        LogEntry entry;
        entry.date = ParseDateTime(key);
        entry.title = title;
        entry.caption = title + " caption";
        entry.cameraMake = "Make Model";
        entry.imageName = title + ".jpg";
        entry.thumbName = title + "t.jpg";
        entry.imageWidth = 500;
        entry.imageHeight = 375;
        entry.thumbWidth = 140;
        entry.thumbHeight = 105;
        return entry;
    }

    // The keys of the log's entries in document order.
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        const XmlNodeList entries = database.document().selectNodes("log/entry").value();
        for (const XmlNode& entry : entries) {
            keys.push_back(entry.attribute("date").value_or("?"));
        }
        return keys;
    }

    ScopedTimeZone zone{"CET-1"};
    TempDir dir;
    RecordedMessages boxes;
    XmlEntryDatabase database;
};

}  // namespace pixtora::testing
