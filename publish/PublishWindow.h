#pragma once

#include <string>

#include "site/PublishProgress.h"

namespace pixtora {

// The progress dialog as the publish worker sees it: besides the log, the progress bar
// and the running flag that the renderer reports to, the dialog's only button and the
// link to the published site.
class PublishWindow : public PublishProgress {
public:
    // Sets the text of the dialog's button ("Stop" until the publish ends).
    virtual void SetButtonText(const std::string& text) = 0;
    // Shows the done text and the link to the site below it.
    virtual void ShowSiteLink() = 0;
};

}  // namespace pixtora
