#pragma once

#include <chrono>
#include <optional>

#include "platform/FtpClient.h"
#include "publish/PublishContext.h"

namespace pixtora {

// How the worker retries a file the server did not take.
struct RetryPolicy {
    // The pause after a failed attempt, before reconnecting for the next one.
    std::chrono::milliseconds retryWait{2000};
    // Attempts per file; none: the settings' MaxUploadAttempts.
    std::optional<int> maxAttempts;
    // How long an attempt waits on the server before it counts as failed.
    FtpTimeouts timeouts;
};

// The publish worker: renders the site into the output folder, builds the upload list,
// connects to the server and uploads the list from front to back, moving
// EarliestNotPublished and saving it after each entry image, and finally reports the
// outcome in the dialog. Each failure is logged with its reason. A file the uploader
// refuses without asking the server (its local file cannot be read) is not tried again:
// the publish goes on without it, holds EarliestNotPublished at its entry, names it at
// the end and shows the first one in a box, and counts as failed. A file the server
// does not take ends the upload once every attempt has failed. A site the renderer made
// only in part (theme.xml could not be used, pages or theme files were skipped, entries
// were left out of the pages) is sent as far as it was made, its gaps named in one line
// at the end, and the publish counts as failed; EarliestNotPublished then stays before
// the day of each left-out entry that the publish selected. The worker looks at the
// running flag before connecting, after connecting and before each file, and ends there
// without the final report once the flag is 0; a file whose attempt failed gets no
// further attempt once the flag is 0, and counts as not sent. Returns 0.
int PublishThreadProc(PublishContext* context, RetryPolicy retry = {});

// The end of a publish, on the worker: on success the button reads "Success!", the
// theme counts as sent (NewTheme 0), EarliestNotPublished becomes the current time and
// the link to the site shows; on failure the button reads "Close". EarliestNotPublished
// and NewTheme are saved in both cases. Returns 1.
int OnPublishFinished(PublishContext& context, bool success);

}  // namespace pixtora
