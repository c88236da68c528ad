#pragma once

#include <string>

namespace pixtora {

// Where a publish reports what it does: the progress dialog implements it, so the
// renderer and the worker never touch a window themselves.
class PublishProgress {
public:
    virtual ~PublishProgress() = default;

    // Appends one line to the dialog's log.
    virtual void AppendLogLine(const std::string& text) = 0;
    // Moves the progress bar to an absolute position from 0 to 100.
    virtual void SetProgress(int percent) = 0;
    // The publish's running flag: 1 while the publish runs, 0 once the user has
    // pressed the dialog's button or the dialog is gone.
    virtual int Running() const = 0;
};

}  // namespace pixtora
