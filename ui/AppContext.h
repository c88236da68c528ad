#pragma once

#include <optional>

#include "store/CalendarDate.h"
#include "store/EntryDatabase.h"
#include "store/Settings.h"

namespace pixtora {

class MainFrame;

// What the main window shares with its panes and commands. MainFrame owns the record,
// the settings and the database for its whole life; the panes hold a pointer to it.
struct AppContext {
    // The day named by the key of the entry last added or clicked in the day's list, on
    // which the window shows it (also a day this zone skipped whole, where its date lies
    // on another day, or one it has no time on); none until then.
    std::optional<CalendarDate> currentDay;
    // The open photo log.
    EntryDatabase* database = nullptr;
    // The loaded settings.
    Settings* settings = nullptr;
    // The main window, through which the panes enable Save.
    MainFrame* frame = nullptr;
};

}  // namespace pixtora
