#include "publish/PublishWorker.h"

#include <ctime>
#include <memory>

#include "platform/UserFolders.h"
#include "publish/FtpUploader.h"
#include "site/SiteRenderer.h"

namespace pixtora {
namespace {

// Sends one item, trying again up to the policy's number of attempts, each failure
// logged with its reason and followed by the pause and a new connection. Once the
// running flag is 0 no further attempt is made and the item counts as not sent; the
// pause ends at once then. True when the item was stored.
bool SendItem(const UploadItem& item, Uploader& uploader, SiteRenderer& renderer, PublishContext& context,
              const RetryPolicy& retry) {
    Settings& settings = *context.settings;
    const int attempts = retry.maxAttempts.value_or(settings.MaxUploadAttempts);
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0 && context.running != 1) return false;
        if (uploader.PutFile(item)) {
            renderer.LogLine("PUT: " + item.remotePath);
            // The images go oldest entry first, so the mark only moves forward and every
            // image older than it is on the server, whenever the publish ends.
            if (item.date != 0) {
                settings.EarliestNotPublished = item.date;
                settings.SavePublishMarks();
            }
            return true;
        }
        renderer.LogLine("Error uploading: " + item.remotePath);
        renderer.LogLine(uploader.FailureReason());
        if (!context.running.PauseWhileSet(retry.retryWait)) return false;
        renderer.LogLine(uploader.Connect() ? "Reconnected." : "Failed to reconnect.");
    }
    return false;
}

}  // namespace

int PublishThreadProc(PublishContext* context, RetryPolicy retry) {
    Settings& settings = *context->settings;
    SiteRenderer renderer;
    renderer.database = context->database;
    renderer.SetSiteBase(&settings);
    renderer.since = settings.EarliestNotPublished;
    renderer.dialog = context->dialog;
    if (context->dialog == nullptr) return 0;

    // An existing folder is fine; one that cannot be made shows as failed uploads.
    MakePrivateFolders(settings.OutputDirPath);
    renderer.ReportProgress("Reading theme file...", 10);
    renderer.RenderAll();
    renderer.ReportProgress("Computing changes to pixtora...", 12);
    renderer.BuildImageUploadList();
    const UploadList uploads = renderer.uploads;

    bool ok = true;
    std::unique_ptr<FtpUploader> uploader;
    if (settings.PublishMethod == "FTP") {
        renderer.ReportProgress("Connecting to server...", 55);
        uploader = std::make_unique<FtpUploader>(&settings, retry.timeouts,
                                                 [&renderer](const std::string& line) { renderer.LogLine(line); });
        if (uploader->Connect()) {
            renderer.ReportProgress("Connected to server...", 60);
        } else {
            renderer.ReportProgress("Error Connecting to server...", 60);
            renderer.LogLine(uploader->FailureReason());
            ok = false;
        }
    } else {
        // No uploader exists for another method: nothing can be sent.
        ok = false;
    }
    if (context->running != 1) return 0;

    for (auto item = uploads.begin(); ok && item != uploads.end(); ++item) {
        if (uploader->connected != 1) break;
        if (context->running != 1) return 0;
        ok = SendItem(*item, *uploader, renderer, *context, retry);
    }

    renderer.ReportProgress("Finished...", 100);
    OnPublishFinished(*context, ok);
    return 0;
}

int OnPublishFinished(PublishContext& context, bool success) {
    Settings& settings = *context.settings;
    if (success) {
        context.dialog->SetButtonText("Success!");
        settings.NewTheme = 0;
        settings.EarliestNotPublished = std::time(nullptr);
        context.dialog->ShowSiteLink();
    } else {
        context.dialog->SetButtonText("Close");
    }
    settings.SavePublishMarks();
    return 1;
}

}  // namespace pixtora
