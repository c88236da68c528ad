#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "import/DateChooser.h"
#include "import/ImageImporter.h"
#include "store/Settings.h"
#include "store/XmlEntryDatabase.h"
#include "tests/support/RecordedMessages.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TempDir.h"

namespace pixtora::testing {

// Answers the date question as a script says and keeps every text it was offered.
class ScriptedDateChooser : public DateChooser {
public:
    CTime ChooseDate(const std::string& dateText) override {
        offered.push_back(dateText);
        return answer;
    }

    // The texts offered, oldest first.
    std::vector<std::string> offered;
    // The date every question is answered with.
    CTime answer = 0;
};

// An importer into a database folder of a temporary folder, at UTC+1, with the default
// settings and its message boxes recorded. Photos are written into "photos/".
class ImportTest : public ::testing::Test {
protected:
    ImportTest() {
        settings.DataBaseDirPath = dir.folder() + "db/";
        std::filesystem::create_directories(settings.DataBaseDirPath);
        std::filesystem::create_directories(dir.path() / "photos");
        database.LoadDatabase(settings.DataBaseDirPath + "database.xml");
    }

    // Writes a photo file and returns its path.
    std::string WritePhoto(const std::string& name, const std::string& bytes) const {
        const std::string path = dir.folder() + "photos/" + name;
        WriteFile(path, bytes);
        return path;
    }

    // A path under the database folder.
    std::string InDatabase(const std::string& relative) const { return settings.DataBaseDirPath + relative; }

    ScopedTimeZone zone{"CET-1"};
    TempDir dir;
    RecordedMessages boxes;
    Settings settings;
    XmlEntryDatabase database;
    ScriptedDateChooser chooser;
    ImageImporter importer{settings, database, chooser};
};

}  // namespace pixtora::testing
