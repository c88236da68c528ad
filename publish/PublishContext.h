#pragma once

#include "publish/PublishWindow.h"
#include "publish/RunningFlag.h"
#include "store/Settings.h"
#include "store/XmlEntryDatabase.h"

namespace pixtora {

// What a publish works on, shared by the program, the progress dialog and the worker.
// While a worker runs, nobody but the worker may change the settings or the log.
struct PublishContext {
    // The log the site is rendered from (not owned).
    XmlEntryDatabase* database = nullptr;
    // The settings of the publish (not owned); the worker moves EarliestNotPublished
    // and NewTheme and saves them.
    Settings* settings = nullptr;
    // The dialog of the current publish (not owned).
    PublishWindow* dialog = nullptr;
    // 1 while the publish counts as running; 0 once the user has pressed the dialog's
    // button or the dialog is gone. The rendering makes no page once it is 0 and ends a
    // transformation under way; the worker looks at it before and after connecting,
    // before each file and before each further attempt of a file; clearing it ends the
    // pause between two attempts at once.
    RunningFlag running;
};

}  // namespace pixtora
