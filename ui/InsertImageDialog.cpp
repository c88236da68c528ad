/*
 * Runs the modal date prompt for a photo being imported. ChooseDate stores the question, clears
 * date_ and calls exec. The non-spontaneous show that follows runs OnInitDialog, which takes the
 * checked radio button, the edit's read-only state and its text from dateText_. The two radio
 * handlers exchange dateText_ with the edit as the user switches modes. OnOK checks the chosen
 * date and is the code here that calls done, since reject does nothing; date_ gets a value only
 * when OnOK accepts one.
 */
#include "ui/InsertImageDialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <ctime>

#include "import/TypedDate.h"
#include "platform/MessageBox.h"
#include "ui/DialogUnits.h"

namespace pixtora {
namespace {

// Widths and indents of the dialog's layout, in horizontal dialog units.
constexpr int kEditWidthUnits = 137;
constexpr int kEditIndentUnits = 11;

}  // namespace

InsertImageDialog::InsertImageDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setWindowTitle("Insert Image");

    auto* group = new QGroupBox("Entry Date:", this);
    group->setObjectName("entryDate");
    customDate_ = new QRadioButton("Custom or Camera's Date and Time ", group);
    customDate_->setObjectName("customDate");
    // Radio buttons take focus only by mouse, so Tab does not stop on them; the tab order set
    // below leads from the edit to OK.
    customDate_->setFocusPolicy(Qt::ClickFocus);
    dateEdit_ = new QLineEdit(group);
    dateEdit_->setObjectName("dateEdit");
    dateEdit_->setMinimumWidth(HorizontalDialogUnits(*this, kEditWidthUnits));
    currentDate_ = new QRadioButton("Current Date and Time", group);
    currentDate_->setObjectName("currentDate");
    currentDate_->setFocusPolicy(Qt::ClickFocus);

    auto* editRow = new QHBoxLayout;
    editRow->addSpacing(HorizontalDialogUnits(*this, kEditIndentUnits));
    editRow->addWidget(dateEdit_);
    editRow->addStretch();
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(customDate_);
    groupLayout->addLayout(editRow);
    groupLayout->addWidget(currentDate_);

    takenNote_ = new QLabel(this);
    takenNote_->setObjectName("takenNote");
    takenNote_->setWordWrap(true);
    takenNote_->hide();

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("okButton");
    ok->setDefault(true);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(takenNote_);
    layout->addLayout(buttonRow);
    // The fixed-size constraint makes the dialog take its layout's size hint and refit when the
    // note is shown or hidden, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(dateEdit_, ok);

    connect(ok, &QPushButton::clicked, this, &InsertImageDialog::OnOK);
    connect(customDate_, &QRadioButton::clicked, this, &InsertImageDialog::OnCustomDateClicked);
    connect(currentDate_, &QRadioButton::clicked, this, &InsertImageDialog::OnCurrentDateClicked);
}

void InsertImageDialog::SetQuestion(const DateQuestion& question) {
    question_ = question;
    dateText_ = question.dateText;
}

CTime InsertImageDialog::ChooseDate(const DateQuestion& question) {
    SetQuestion(question);
    // Cleared so that a date from an earlier run is not returned; OnOK sets it before it ends
    // exec.
    date_ = 0;
    exec();
    return date_;
}

void InsertImageDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only shows made by the application reinitialise the controls; a spontaneous show from the
    // window system, such as restoring a minimised window, leaves the typed text as it is.
    if (!event->spontaneous()) OnInitDialog();
}

bool InsertImageDialog::OnInitDialog() {
    // An empty date text offers the current time in a read-only edit; that text is only shown,
    // because OnOK reads the clock again when it is pressed.
    if (dateText_.empty()) {
        dateText_ = DateTimeText(std::time(nullptr));
        currentDate_->setChecked(true);
        SetDateReadOnly(true);
    } else {
        customDate_->setChecked(true);
        SetDateReadOnly(false);
    }
    takenNote_->setText(QString::fromStdString("The camera's date " + question_.takenCameraDate +
                                               " is taken by another entry, so the next free second is offered."));
    takenNote_->setVisible(!question_.takenCameraDate.empty());
    if (const QWidget* owner = parentWidget()) {
        // Centres the dialog on the owner window's frame. With the frame centred at (500, 400) and
        // a 300 by 200 dialog, whose rect centre is (149, 99), the dialog moves to (351, 301).
        move(owner->window()->frameGeometry().center() - rect().center());
    }
    dateEdit_->setText(QString::fromStdString(dateText_));
    dateEdit_->setFocus();
    return true;
}

void InsertImageDialog::OnOK() {
    dateText_ = dateEdit_->text().toStdString();
    CTime chosen = date_;
    if (customDate_->isChecked()) {
        // 0 is no date: a text that is not all a date and time, one out of range, of no
        // real day or time, or outside the log's range.
        const CTime typed = ParseTypedDate(dateText_);
        // A refused text leaves the dialog open with the edit unchanged; dateText_ now holds what
        // was typed.
        if (typed == 0) {
            ShowMessage("\"" + dateText_ + "\" is not a date and time the log can hold. Please type one from " +
                            DateTimeText(kFirstLogTime) + " to " + DateTimeText(LastLogTime()) +
                            " as YYYY-MM-DD hh:mm:ss.",
                        "Insert Image", MessageIcon::Warning);
            return;
        }
        chosen = typed;
    } else if (currentDate_->isChecked()) {
        chosen = std::time(nullptr);
    }
    // An empty isTaken check refuses no date; the current time is checked as well, so OK pressed
    // in the very second an entry holds is refused.
    if (question_.isTaken && question_.isTaken(chosen)) {
        ShowMessage("The log already has an entry dated " + DateTimeText(chosen) +
                        ". Please choose another date or time.",
                    "Insert Image", MessageIcon::Warning);
        return;
    }
    date_ = chosen;
    done(QDialog::Accepted);
}

void InsertImageDialog::OnCustomDateClicked() {
    const std::string kept = dateText_;
    dateText_ = dateEdit_->text().toStdString();
    if (!dateText_.empty()) {
        // When the edit's text does not parse, the text held before this click is put back. An
        // empty edit keeps its read-only state.
        if (ParseTypedDate(dateText_) == 0) dateText_ = kept;
        SetDateReadOnly(false);
    }
    dateEdit_->setText(QString::fromStdString(dateText_));
}

void InsertImageDialog::OnCurrentDateClicked() {
    // The edit's text is kept, even when it does not parse, so that a return to the custom date
    // finds it.
    dateText_ = dateEdit_->text().toStdString();
    SetDateReadOnly(true);
}

void InsertImageDialog::SetDateReadOnly(bool readOnly) {
    dateEdit_->setReadOnly(readOnly);
    if (!readOnly) {
        dateEdit_->setPalette(QPalette());
        return;
    }
    // A read-only box takes the dialog's face colour, so that it does not look typeable.
    QPalette face = dateEdit_->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Window));
    dateEdit_->setPalette(face);
}

}  // namespace pixtora
