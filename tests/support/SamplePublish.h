#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "site/UploadItem.h"
#include "store/Settings.h"
#include "store/XmlEntryDatabase.h"
#include "tests/support/FtpServer.h"
#include "tests/support/RecordedMessages.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempUserFolders.h"

namespace pixtora::testing {

// The folder of the sample theme among the tests' fixtures.
std::filesystem::path SampleThemeFolder();

// Everything a publish needs, on this machine: a saved log of three entries from
// January 2006 with their image files, a copy of the sample theme, fresh user folders
// (the registry key and the output folder live there), a loopback FTP server, and
// settings loaded from the registry and pointed at all of it, the server directory
// being /www/. Runs at UTC+1 and records message boxes.
class SamplePublish {
public:
    SamplePublish();

    // The dates of the sample entries, oldest first.
    static std::vector<std::string> SampleDates();
    // Stores an entry with its two image files, saves the log, and moves
    // EarliestNotPublished back to its date as adding a photo does (0, everything still
    // to go, stays).
    void AddEntry(const std::string& date);
    // The stored paths of an entry's thumbnail and main image, in upload order.
    static std::vector<std::string> ImagesOf(const std::string& date);

    // The worker's log lines of a publish up to "Connecting to server...".
    static std::vector<std::string> LinesUpToConnecting();

    // The upload list a renderer of its own makes of the log and the settings as they
    // are now, rendered into a folder of its own.
    UploadList ExpectedUploads();
    // Every file the server holds, as paths relative to its root, sorted.
    std::vector<std::string> FilesOnServer() const;
    // The names of the files in the output folder, sorted.
    std::vector<std::string> OutputFiles() const;
    // The settings as the registry holds them now.
    static Settings StoredSettings();

    ScopedTimeZone zone{"CET-1"};
    TempUserFolders userFolders;
    TempDir dir;
    RecordedMessages boxes;
    FtpServer server;
    Settings settings;
    XmlEntryDatabase database;

private:
    std::filesystem::path expectedOutput_;
};

}  // namespace pixtora::testing
