#include "publish/PublishWorker.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/UserFolders.h"
#include "publish/FtpUploader.h"
#include "site/SiteRenderer.h"

namespace pixtora {
namespace {

// How the upload of one item ended.
enum class Outcome {
    Sent,
    // Refused by the uploader itself, without asking the server; no attempt can help.
    Refused,
    // Every attempt failed, or the publish was stopped between two of them.
    Failed,
};

// Sends one item, trying again up to the policy's number of attempts. Each failure is
// logged with its reason; between two attempts come the pause and a new connection,
// and after the last one nothing more. Once the running flag is 0 no further attempt
// is made and the item counts as not sent; the pause ends at once then.
Outcome SendItem(const UploadItem& item, Uploader& uploader, SiteRenderer& renderer, PublishContext& context,
                 const RetryPolicy& retry) {
    const int attempts = retry.maxAttempts.value_or(context.settings->MaxUploadAttempts);
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (attempt > 1) {
            if (!context.running.PauseWhileSet(retry.retryWait)) return Outcome::Failed;
            renderer.LogLine(uploader.Connect() ? "Reconnected." : "Failed to reconnect.");
            if (context.running != 1) return Outcome::Failed;
        }
        if (uploader.PutFile(item)) {
            renderer.LogLine("PUT: " + item.remotePath);
            return Outcome::Sent;
        }
        renderer.LogLine("Error uploading: " + item.remotePath);
        renderer.LogLine(uploader.FailureReason());
        if (uploader.Refused()) return Outcome::Refused;
    }
    return Outcome::Failed;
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

    // An existing folder is fine; one that cannot be made shows as files not sent.
    MakePrivateFolders(settings.OutputDirPath);
    renderer.ReportProgress("Reading theme file...", 10);
    renderer.RenderAll();
    renderer.ReportProgress("Computing changes to pixtora...", 12);
    renderer.BuildImageUploadList();
    const UploadList uploads = renderer.uploads;
    // Stopped while the site was rendered: there is nothing to connect for.
    if (context->running != 1) return 0;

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

    // The images go oldest entry first, so the mark only moves forward and every image
    // older than it is on the server, whenever the publish ends. An image that cannot be
    // sent holds the mark at its entry for the rest of the publish, and an entry the
    // pages left out holds it before its day, so that the publish able to show it sends
    // its images.
    std::vector<std::string> notSent;
    bool markHeld = false;
    const std::optional<CTime> markLimit = renderer.leftOut.MarkLimit(renderer.since);
    for (auto item = uploads.begin(); ok && item != uploads.end(); ++item) {
        if (uploader->connected != 1) break;
        if (context->running != 1) return 0;
        const Outcome outcome = SendItem(*item, *uploader, renderer, *context, retry);
        if (outcome == Outcome::Failed) {
            ok = false;
            break;
        }
        if (item->date != 0 && !markHeld) {
            settings.EarliestNotPublished = std::min(item->date, markLimit.value_or(item->date));
            settings.SavePublishMarks();
        }
        if (outcome == Outcome::Refused) {
            // Any unsent image holds the mark, also one dated 0, whose entry only the mark
            // 0 selects again; the pages and theme files, dated 0 too, follow every image.
            markHeld = true;
            notSent.push_back(item->remotePath);
            renderer.ShowSkippedFileOnce("PublishThreadProc() Not sent: " + item->remotePath + ". " +
                                         uploader->FailureReason() + " Such files are skipped and named in the log.");
        }
    }

    for (const std::string& remotePath : notSent) renderer.LogLine("Not sent: " + remotePath);
    // A site made only in part is no success, whatever was sent of it.
    if (!renderer.leftOut.empty()) renderer.LogLine(renderer.leftOut.Summary());
    renderer.ReportProgress("Finished...", 100);
    OnPublishFinished(*context, ok && notSent.empty() && renderer.leftOut.empty());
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
