#pragma once

#include <deque>
#include <string>

#include "store/DateTime.h"

namespace pixtora {

// One file a publish sends to the server.
struct UploadItem {
    // Path on the server, relative to the server directory, '/' separated: the part
    // before the last '/' is the folder, the rest the file name.
    std::string remotePath;
    // Full path of the local file.
    std::string localPath;
    // 1: delete the local file after a successful upload.
    int deleteAfterUpload = 0;
    // The owning entry's date for entry images; 0 for every other file.
    CTime date = 0;
    // The folder the local file must lie in, links included, and with which localPath
    // begins: the output folder for pages, the theme folder for the theme's files, the
    // database folder for images.
    std::string localFolder;
};

// The files of a publish in upload order: entry images at the front, then pages and the
// feed, then the theme's files.
using UploadList = std::deque<UploadItem>;

}  // namespace pixtora
