// Photos with long names: the two images are named after the photo, and every photo
// whose image names fit the folder imports whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/import/ImportFixture.h"
#include "tests/import/TestPhotos.h"

namespace pixtora {
namespace {

using testing::Encode;
using testing::GradientPhoto;
using LongNameImportTest = testing::ImportTest;

// The names of the files in a folder.
std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(folder)) names.push_back(file.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A save once added 14 bytes to a name for its temporary file: names of 234 bytes and
// more could not be imported although the images' names fit. The thumbnail's name is
// the longer, the photo's name and 8 bytes; it fits up to a photo's name of 247 bytes.
TEST_F(LongNameImportTest, APhotoImportsWithBothImagesWhenTheirNamesFit) {
    const std::string photo = Encode(GradientPhoto(400, 300), "JPEG");
    int second = 0;
    for (const std::size_t length : {233, 234, 240, 247}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'p') + ".jpg";
        chooser.answer = ParseDateTime("2006-01-15 14:03:" + std::to_string(10 + second++));

        const std::optional<LogEntry> entry = importer.ImportImage(WritePhoto(name, photo), name);

        ASSERT_TRUE(entry);
        EXPECT_TRUE(boxes.messages().empty());
        const std::string time = FormatTime(chooser.answer, "%H%M%S");
        EXPECT_EQ(entry->imageName, "2006/01/15/" + time + "_" + name);
        EXPECT_EQ(entry->thumbName, "2006/01/15/" + time + "t_" + name);
        EXPECT_TRUE(std::filesystem::is_regular_file(InDatabase(entry->imageName)));
        EXPECT_TRUE(std::filesystem::is_regular_file(InDatabase(entry->thumbName)));
        LogEntry stored;
        EXPECT_EQ(database.GetEntry(chooser.answer, stored), 1);
    }
    EXPECT_EQ(Names(InDatabase("2006/01/15")).size(), 8u) << "no temporary file is left";
}

}  // namespace
}  // namespace pixtora
