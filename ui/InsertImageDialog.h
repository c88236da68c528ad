#pragma once

#include <QDialog>
#include <string>

#include "import/DateChooser.h"

class QLineEdit;
class QRadioButton;
class QShowEvent;

namespace pixtora {

// The modal dialog "Insert Image" in which the user fixes the date and time of a photo
// being imported: the camera's date or a typed one ("Custom or Camera's Date and
// Time "), or the current time ("Current Date and Time"). It cannot be cancelled: OK
// is the only way out, Escape and the close box leave it open.
class InsertImageDialog : public QDialog, public DateChooser {
    Q_OBJECT

public:
    // The dialog with its controls, owned by parent (the active window) when given.
    explicit InsertImageDialog(QWidget* parent = nullptr);

    // The date text (DateTimeText form) the dialog opens with; empty offers the
    // current time.
    void SetDateText(const std::string& text) { dateText_ = text; }
    // The date OK chose; 0 before that.
    CTime GetDate() const { return date_; }

    // Opens the dialog modally with dateText and returns the date chosen.
    CTime ChooseDate(const std::string& dateText) override;

    // Ignores the cancel command, so neither Escape nor the close box ends the dialog.
    void reject() override {}

protected:
    // Prepares the controls each time the dialog opens.
    void showEvent(QShowEvent* event) override;

private:
    // Checks the custom date when there is a date text, else offers the current time
    // in a read-only edit; centres the dialog over its owner; focuses the edit.
    bool OnInitDialog();
    // Takes the date: the edit's text parsed (0 when it gives no date) with the custom
    // date checked, the time of pressing with the current date checked; ends the dialog.
    void OnOK();
    // Makes the edit writable for a text that gives a date; puts back the previous
    // text when the typed one gives none.
    void OnCustomDateClicked();
    // Keeps the typed text for a return to the custom date and makes the edit
    // read-only; the current time is taken when OK is pressed.
    void OnCurrentDateClicked();
    // Makes the edit read-only, drawn on the dialog's face colour, or writable again.
    void SetDateReadOnly(bool readOnly);

    // The date text as last exchanged with the edit.
    std::string dateText_;
    CTime date_ = 0;
    QRadioButton* customDate_ = nullptr;
    QLineEdit* dateEdit_ = nullptr;
    QRadioButton* currentDate_ = nullptr;
};

}  // namespace pixtora
