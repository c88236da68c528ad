#pragma once

#include <QDialog>
#include <string>

#include "import/DateChooser.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QShowEvent;

namespace pixtora {

// The modal dialog "Insert Image" in which the user fixes the date and time of a photo
// being imported: the camera's date or a typed one ("Custom or Camera's Date and
// Time "), or the current time ("Current Date and Time"). It cannot be cancelled: OK
// is the only way out, Escape and the close box leave it open. OK takes only a date the
// log can hold that no entry holds yet; for any other it says why and stays open.
class InsertImageDialog : public QDialog, public DateChooser {
    Q_OBJECT

public:
    // The dialog with its controls, owned by parent (the active window) when given.
    explicit InsertImageDialog(QWidget* parent = nullptr);

    // The question the dialog opens with: its date text (DateTimeText form; empty
    // offers the current time), the camera's date when an entry holds it, and the
    // dates entries hold.
    void SetQuestion(const DateQuestion& question);
    // The date OK chose; 0 before that.
    CTime GetDate() const { return date_; }

    // Opens the dialog modally with the question and returns the date chosen.
    CTime ChooseDate(const DateQuestion& question) override;

    // Ignores the cancel command, so neither Escape nor the close box ends the dialog.
    void reject() override {}

protected:
    // Prepares the controls each time the dialog opens.
    void showEvent(QShowEvent* event) override;

private:
    // Checks the custom date when there is a date text, else offers the current time
    // in a read-only edit; shows the note when the camera's date is taken; centres the
    // dialog over its owner; focuses the edit.
    bool OnInitDialog();
    // Takes the date: the edit's text with the custom date checked, the time of
    // pressing with the current date checked; ends the dialog. A text that is not all a
    // date and time, or gives none the log can hold, is refused in a box that names the
    // log's range in local time, and so is a date an entry holds; the dialog then stays
    // open with the text as typed.
    void OnOK();
    // Makes the edit writable for a text that gives a date; puts back the previous
    // text when the typed one is refused as OK refuses it.
    void OnCustomDateClicked();
    // Keeps the typed text for a return to the custom date and makes the edit
    // read-only; the current time is taken when OK is pressed.
    void OnCurrentDateClicked();
    // Makes the edit read-only, drawn on the dialog's face colour, or writable again.
    void SetDateReadOnly(bool readOnly);

    DateQuestion question_;
    // The date text as last exchanged with the edit.
    std::string dateText_;
    CTime date_ = 0;
    QRadioButton* customDate_ = nullptr;
    QLineEdit* dateEdit_ = nullptr;
    QRadioButton* currentDate_ = nullptr;
    QLabel* takenNote_ = nullptr;
};

}  // namespace pixtora
