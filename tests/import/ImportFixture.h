#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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

// Answers the date question as a script says and keeps every question it was asked.
class ScriptedDateChooser : public DateChooser {
public:
    CTime ChooseDate(const DateQuestion& question) override {
        offered.push_back(question.dateText);
        takenCameraDates.push_back(question.takenCameraDate);
        isTaken = question.isTaken;
        return answer != 0 ? answer : ParseDateTime(question.dateText);
    }

    // The date texts offered and the camera dates said to be taken, oldest first.
    std::vector<std::string> offered;
    std::vector<std::string> takenCameraDates;
    // The last question's test of taken dates.
    std::function<bool(CTime)> isTaken;
    // The date every question is answered with; 0 takes the date offered.
    CTime answer = 0;
};

// The box of a photo refused before anything is asked because it cannot be read.
inline Message DamagedPhotoBox(const std::string& path) {
    return {"Unable to read the photo \"" + path + "\": the file is missing, damaged or not an image. No entry was added.",
            "Insert Image", MessageIcon::Warning};
}

// The box of a photo refused before anything is asked because of its size ("40 x 30").
inline Message TooLargePhotoBox(const std::string& path, const std::string& size) {
    return {"Unable to read the photo \"" + path + "\": at " + size + " pixels it is too large. No entry was added.",
            "Insert Image", MessageIcon::Warning};
}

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
