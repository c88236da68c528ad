#include <algorithm>

#include "site/SiteRenderer.h"

namespace pixtora {

int SiteRenderer::BuildImageUploadList() {
    ReportProgress("Build list of images to upload...", 50);
    DependantFileList files;
    database->GetDependantFiles(since, files, 0);
    // Each file goes to the front: the oldest entry ends up first, and for each entry
    // the thumbnail before the main image. Uploading in that order lets
    // EarliestNotPublished only move forward.
    for (const DependantFile& file : files) {
        UploadItem item;
        item.localPath = settings->DataBaseDirPath + file.name;
        item.remotePath = file.name;
        std::replace(item.remotePath.begin(), item.remotePath.end(), '\\', '/');
        item.date = file.date;
        item.localFolder = settings->DataBaseDirPath;
        uploads.push_front(std::move(item));
    }
    return 1;
}

}  // namespace pixtora
