#pragma once

#include <QWidget>

#include "store/LogEntry.h"
#include "ui/AppContext.h"

class QLineEdit;
class QPlainTextEdit;

namespace pixtora {

// Where the title and the caption of the current entry are edited. Leaving either box
// while an entry is shown stores the entry at once and enables Save; while no entry
// is shown both boxes are empty and read-only. Tab and Shift+Tab move on through the
// window as anywhere in it, Enter in the title moves on, Enter in the caption starts a
// new line.
class EntryEditPane : public QWidget {
    Q_OBJECT

public:
    // The empty pane, working on the shared state of the main window.
    EntryEditPane(AppContext* context, QWidget* parent = nullptr);

    // Shows the entry's title and caption for editing. Returns 1.
    int ShowEntry(const LogEntry& entry);
    // Shows nothing; the boxes become read-only.
    void ClearEntry();
    // Stores the entry when the focus is in one of the boxes, as leaving the box would:
    // a command that writes the log takes the text being typed along.
    void StoreEditedText();
    // The key of the entry shown; empty while none is shown.
    std::string entryKey() const;

protected:
    // Sees the boxes lose the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Read both boxes; with an entry shown, put the title or the caption into it,
    // store it and enable Save.
    void OnTitleKillFocus();
    void OnCaptionKillFocus();
    // Reads both boxes into the entry's texts.
    void ReadBoxes();
    // Stores the shown entry and enables Save.
    void StoreShownEntry();

    AppContext* context_;
    QLineEdit* titleEdit_;
    QPlainTextEdit* captionEdit_;
    std::string titleText_;
    std::string captionText_;
    // A copy of the entry shown.
    LogEntry shownEntry_;
    // Whether an entry of the log is shown.
    bool entryShown_ = false;
};

}  // namespace pixtora
