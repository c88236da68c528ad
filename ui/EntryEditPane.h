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
    // Shows what could be read of an entry the log holds but could not be read whole (one
    // edited by hand that lacks a part): leaving a box stores only a title or caption the
    // user changed, into the stored entry, whose other parts stay as they are. Returns 1.
    int ShowEntryInPart(const LogEntry& entry);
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
    // For an entry shown in part: stores the text into the field of the stored entry and
    // enables Save, when it differs from what the field holds.
    void StoreChangedText(EntryText field, std::string& stored, const std::string& text);

    AppContext* context_;
    QLineEdit* titleEdit_;
    QPlainTextEdit* captionEdit_;
    std::string titleText_;
    std::string captionText_;
    // A copy of the entry shown.
    LogEntry shownEntry_;
    // Whether an entry of the log is shown, and whether it was read only in part.
    bool entryShown_ = false;
    bool shownInPart_ = false;
};

}  // namespace pixtora
