/*
 * Builds a publish fixture: the constructor saves settings and a log of the sample entries with
 * their image files, and the other methods give what a test compares against: the uploads of a
 * separate render, the files on the server and in the output folder, and the stored settings.
 */
#include "tests/support/SamplePublish.h"

#include <algorithm>

#include "site/SiteRenderer.h"

namespace pixtora::testing {
namespace {

namespace fs = std::filesystem;

// The stored path of an entry's image file: its day folder and its time, as an import
// names them.
std::string ImageName(const std::string& date, const char* suffix) {
    // When parsing and formatting use the same zone, "2006-01-05 10:00:00" with "_p.jpg" gives
    // "2006/01/05/100000_p.jpg".
    return FormatTime(ParseDateTime(date), "%Y/%m/%d/%H%M%S") + suffix;
}

std::vector<std::string> FilesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    // A folder not yet made gives an empty list rather than an iterator error.
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).string());
    }
    // Sorted, since the iterator's order is unspecified.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

std::filesystem::path SampleThemeFolder() { return PIXTORA_SAMPLE_THEME; }

// Members are built in declaration order, so the zone, user folders, temporary folder, box
// recording and server exist before this body runs; expectedOutput_ is declared last, after dir,
// which it uses.
SamplePublish::SamplePublish() : expectedOutput_(dir.path() / "expected") {
    // Loading first takes whatever the registry holds; the lines below override the fields a
    // publish reads, and Save at the end stores them.
    settings.Load();
    server.PointSettingsAt(settings);
    settings.FtpDir = "/www/";
    settings.PixtoraURL = "http://example.org/photos/";
    settings.PixtoraTitle = "My Photos";
    settings.PixtoraDescription = "Pictures of my days";
    settings.DateFormat = "%d %B %Y, %H:%M";
    settings.DataBaseDirPath = dir.folder() + "db/";
    settings.StyleSheetDirPath = dir.folder() + "theme/";
    fs::create_directories(settings.DataBaseDirPath);
    fs::copy(SampleThemeFolder(), settings.StyleSheetDirPath, fs::copy_options::recursive);
    database.LoadDatabase(settings.DataBaseDirPath + "database.xml");
    for (const std::string& date : SampleDates()) AddEntry(date);
    // Set after the entries, so that whatever value was loaded, every entry counts as not yet
    // published.
    settings.EarliestNotPublished = 0;
    settings.Save();
}

std::vector<std::string> SamplePublish::SampleDates() {
    return {"2006-01-05 10:00:00", "2006-01-10 12:30:00", "2006-01-20 18:45:00"};
}

void SamplePublish::AddEntry(const std::string& date) {
    LogEntry entry;
    entry.date = ParseDateTime(date);
    entry.title = "Photo of " + date;
    entry.caption = "Taken on " + date;
    entry.cameraMake = "Make Model";
    entry.imageName = ImageName(date, "_p.jpg");
    entry.thumbName = ImageName(date, "t_p.jpg");
    entry.imageWidth = 500;
    entry.imageHeight = 375;
    entry.thumbWidth = 140;
    entry.thumbHeight = 105;
    for (const std::string& name : {entry.imageName, entry.thumbName}) {
        fs::create_directories(fs::path(settings.DataBaseDirPath + name).parent_path());
        // The '\0' joined as a char puts a zero byte inside the content, and each file holds its
        // own name, so no two files are alike.
        WriteFile(settings.DataBaseDirPath + name, "\xFF\xD8 pixels of " + name + '\0' + "\xFF\xD9");
    }
    database.StoreEntry(entry);
    database.SaveDatabase(settings.DataBaseDirPath + "database.xml");
    // Only an earlier date moves it back: with 2006-01-20 stored and 2006-01-10 added it becomes
    // 2006-01-10, while a later date or a stored 0 leaves it.
    if (settings.EarliestNotPublished != 0 && settings.EarliestNotPublished > entry.date) {
        settings.EarliestNotPublished = entry.date;
        settings.Save();
    }
}

std::vector<std::string> SamplePublish::ImagesOf(const std::string& date) {
    return {ImageName(date, "t_p.jpg"), ImageName(date, "_p.jpg")};
}

std::vector<std::string> SamplePublish::LinesUpToConnecting() {
    return {"Reading theme file...",
            "Rendering index...",
            "Rendering weekly, monthly and daily...",
            "Rendering RSS...",
            "Rendering single...",
            "Rendering Theme images...",
            "Computing changes to pixtora...",
            "Build list of images to upload...",
            "Connecting to server..."};
}

UploadList SamplePublish::ExpectedUploads() {
    // A copy with an output folder of its own, so rendering here leaves the fixture's settings and
    // output folder untouched.
    Settings own = settings;
    own.OutputDirPath = expectedOutput_.string() + "/";
    // Emptied first, so that files rendered by an earlier call do not linger.
    fs::remove_all(expectedOutput_);
    fs::create_directories(expectedOutput_);
    SiteRenderer renderer;
    renderer.database = &database;
    renderer.SetSiteBase(&own);
    // Renders from the same point a publish with these settings would start from.
    renderer.since = own.EarliestNotPublished;
    renderer.RenderAll();
    renderer.BuildImageUploadList();
    return renderer.uploads;
}

std::vector<std::string> SamplePublish::FilesOnServer() const { return FilesBelow(server.root()); }

std::vector<std::string> SamplePublish::OutputFiles() const { return FilesBelow(settings.OutputDirPath); }

Settings SamplePublish::StoredSettings() {
    // A fresh object loaded from the registry, so changes to the fixture's settings not yet saved
    // do not show.
    Settings stored;
    stored.Load();
    return stored;
}

}  // namespace pixtora::testing
