// Publishes of a log written in UTC and New York, made in zones where some of its keys
// are no time the log can hold: before time 0 in Berlin, after the end of 3000 UTC in New
// York.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/publish/RecordedPublish.h"
#include "tests/support/SamplePublish.h"

namespace pixtora {
namespace {

namespace fs = std::filesystem;
using testing::Report;
using testing::ScopedTimeZone;

// A short pause and a few attempts, so that no test sleeps long.
const RetryPolicy kQuickRetry{std::chrono::milliseconds(10), 3, testing::kLoopbackTimeouts};

// The keys of the log beside the sample entries, with the zone each was written in.
struct ForeignKey {
    const char* key;
    const char* writtenIn;
};
const char* const kEarliest = "1970-01-01 00:00:00";
const ForeignKey kForeignKeys[] = {
    {kEarliest, "UTC"},
    {"3000-12-31 23:30:00", "UTC"},
    // Time 3600; Berlin has no time of the log on that day.
    {"1969-12-31 20:00:00", "America/New_York"},
};

class ForeignKeyPublishTest : public ::testing::Test, protected testing::SamplePublish {
protected:
    ForeignKeyPublishTest() {
        for (const ForeignKey& foreign : kForeignKeys) {
            ScopedTimeZone zone(foreign.writtenIn);
            AddEntry(foreign.key);
        }
    }

    Report Publish() { return testing::PublishWithin(std::chrono::seconds(120), database, settings, kQuickRetry); }

    // Whether the server holds both images of the entry, named in the zone its key was
    // written in.
    bool ImagesOnServer(const std::string& key, const char* writtenIn = "UTC") {
        ScopedTimeZone zone(writtenIn);
        const std::vector<std::string> files = FilesOnServer();
        const std::vector<std::string> images = ImagesOf(key);
        return std::all_of(images.begin(), images.end(), [&](const std::string& image) {
            return std::find(files.begin(), files.end(), "www/" + image) != files.end();
        });
    }
};

// One publish in each zone, each the first there: the whole site is made, every entry's
// images reach the server, and the publish ends "Success!" without a box.
TEST_F(ForeignKeyPublishTest, EveryImageIsOnTheServerAfterAPublishInEachZone) {
    for (const char* name : {"Europe/Berlin", "America/New_York"}) {
        SCOPED_TRACE(name);
        ScopedTimeZone zone(name);
        EXPECT_EQ(Publish().buttons, std::vector<std::string>{"Success!"});
        EXPECT_TRUE(boxes.messages().empty());
        for (const ForeignKey& foreign : kForeignKeys) {
            SCOPED_TRACE(foreign.key);
            EXPECT_TRUE(ImagesOnServer(foreign.key, foreign.writtenIn));
        }
        for (const std::string& key : SampleDates()) EXPECT_TRUE(ImagesOnServer(key));
    }
}

// In Berlin the 1970 entry has no time, so no mark can stand before it but 0 (every
// entry). An image of it the publish cannot send keeps the mark there, and the next
// publish sends it.
TEST_F(ForeignKeyPublishTest, AnUnsentImageOfAKeyWithoutTimeKeepsTheMarkBeforeIt) {
    ScopedTimeZone berlin("Europe/Berlin");
    std::string thumbnail;
    {
        ScopedTimeZone utc("UTC");
        thumbnail = settings.DataBaseDirPath + ImagesOf(kEarliest)[0];
    }
    const std::string kept = thumbnail + ".kept";
    fs::rename(thumbnail, kept);
    EXPECT_EQ(Publish().buttons, std::vector<std::string>{"Close"});
    EXPECT_FALSE(ImagesOnServer(kEarliest));
    EXPECT_EQ(StoredSettings().EarliestNotPublished, 0);

    fs::rename(kept, thumbnail);
    boxes.clear();
    Publish();
    EXPECT_TRUE(ImagesOnServer(kEarliest));
    EXPECT_TRUE(boxes.messages().empty());
}

}  // namespace
}  // namespace pixtora
