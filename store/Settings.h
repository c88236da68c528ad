#pragma once

#include <cstdint>
#include <string>

#include "store/DateTime.h"

namespace pixtora {

// The program's configuration. Most fields are kept in the current user's registry
// key Software\Brambleway\Pixtora under the field's own name; OutputDirPath,
// PublishMethod and MaxUploadAttempts are never stored.
struct Settings {
    // Sets every field to its default.
    Settings();

    // Reads the stored values over the defaults (creating the key when it is missing),
    // a server directory, site address, database folder or theme folder ending in "/" as
    // the settings sheet leaves it, the two folders absolute; returns 1.
    int Load();
    // Writes the stored values; returns 0 only when the final flush of the key fails.
    int Save();
    // Writes only EarliestNotPublished and NewTheme, the values a publish changes, so
    // that values stored meanwhile by another copy of the program stay; returns as Save.
    int SavePublishMarks();

    // Images of the entries dated at or after this time are still to be uploaded;
    // 0 means all of them.
    CTime EarliestNotPublished = 0;
    std::string FtpName;
    std::string FtpUser;
    // Held in clear in memory only; stored protected for the current user.
    std::string FtpPassword;
    std::int32_t FtpPort = 21;
    // Quality of the normalised main image.
    std::int32_t DefaultCompressionQuality = 40;
    // Sigma of the sharpening of the main image; 0 or less: no sharpening.
    double SharpenSigma = 0.6;
    // Server directory of the site, ending in "/".
    std::string FtpDir;
    // 1: upload the theme's files with the next publish.
    std::int32_t NewTheme = 1;
    // Database folder, ending in "/": holds database.xml and the day folders.
    std::string DataBaseDirPath;
    // Theme folder, ending in "/": holds theme.xml, the stylesheets and the theme's files.
    std::string StyleSheetDirPath;
    std::string PixtoraTitle;
    // strftime pattern of the entry dates on the pages.
    std::string DateFormat;
    // Public address of the site, ending in "/".
    std::string PixtoraURL;
    std::string PixtoraDescription;
    // Local folder, ending in "/", into which the pages are rendered before upload.
    std::string OutputDirPath;
    // The upload method; only "FTP" exists.
    std::string PublishMethod = "FTP";
    // Width in pixels of the normalised main image.
    std::int32_t ImageWidth = 500;
    // Width in pixels of the thumbnail; read from the registry, never written.
    std::int32_t ThumbImageWidth = 140;
    // Attempts per file of an upload.
    std::int32_t MaxUploadAttempts = 100;
};

// Ends a non-empty server directory or site address with "/", so that names can be
// joined to it; an empty one stays empty.
void EndWithSlash(std::string& text);

}  // namespace pixtora
