#include "ui/EntryEditPane.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "store/EntryElement.h"
#include "ui/MainFrame.h"

namespace pixtora {

EntryEditPane::EntryEditPane(AppContext* context, QWidget* parent)
    : QWidget(parent), context_(context), titleEdit_(new QLineEdit(this)), captionEdit_(new QPlainTextEdit(this)) {
    titleEdit_->setObjectName("titleEdit");
    titleEdit_->setReadOnly(true);
    captionEdit_->setObjectName("captionEdit");
    captionEdit_->setReadOnly(true);
    captionEdit_->setTabChangesFocus(true);

    auto* title = new QLabel("Title:", this);
    title->setBuddy(titleEdit_);
    auto* caption = new QLabel("Caption:", this);
    caption->setBuddy(captionEdit_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(titleEdit_);
    layout->addWidget(caption);
    layout->addWidget(captionEdit_, 1);
    setTabOrder(titleEdit_, captionEdit_);

    titleEdit_->installEventFilter(this);
    captionEdit_->installEventFilter(this);
    // Enter in the title moves on instead of ending the line.
    connect(titleEdit_, &QLineEdit::returnPressed, this, [this] { focusNextPrevChild(true); });
}

int EntryEditPane::ShowEntry(const LogEntry& entry) {
    shownEntry_ = entry;
    titleText_ = entry.title;
    captionText_ = entry.caption;
    // An entry read from the log has its key, also one dated 0 (1970-01-01 at 01:00 in
    // Berlin); a record without date and key is a lookup that found nothing.
    entryShown_ = entry.date != 0 || !entry.key.empty();
    shownInPart_ = false;
    titleEdit_->setReadOnly(false);
    captionEdit_->setReadOnly(false);
    titleEdit_->setText(QString::fromStdString(titleText_));
    captionEdit_->setPlainText(QString::fromStdString(captionText_));
    return 1;
}

int EntryEditPane::ShowEntryInPart(const LogEntry& entry) {
    ShowEntry(entry);
    // Without a key nothing of the log was found, so nothing can be stored.
    entryShown_ = !entry.key.empty();
    shownInPart_ = true;
    // A text counts as changed when it differs from what its box showed, which may hold
    // line breaks in another form than the entry.
    ReadBoxes();
    shownEntry_.title = titleText_;
    shownEntry_.caption = captionText_;
    return 1;
}

void EntryEditPane::ClearEntry() {
    titleText_.clear();
    captionText_.clear();
    entryShown_ = false;
    titleEdit_->clear();
    captionEdit_->clear();
    titleEdit_->setReadOnly(true);
    captionEdit_->setReadOnly(true);
}

std::string EntryEditPane::entryKey() const { return entryShown_ ? KeyOf(shownEntry_) : std::string(); }

void EntryEditPane::StoreEditedText() {
    if (titleEdit_->hasFocus()) {
        OnTitleKillFocus();
    } else if (captionEdit_->hasFocus()) {
        OnCaptionKillFocus();
    }
}

bool EntryEditPane::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == titleEdit_) OnTitleKillFocus();
        if (watched == captionEdit_) OnCaptionKillFocus();
    }
    return QWidget::eventFilter(watched, event);
}

void EntryEditPane::OnTitleKillFocus() {
    ReadBoxes();
    if (!entryShown_) return;
    if (shownInPart_) {
        StoreChangedText(EntryText::Title, shownEntry_.title, titleText_);
    } else {
        shownEntry_.title = titleText_;
        StoreShownEntry();
    }
}

void EntryEditPane::OnCaptionKillFocus() {
    ReadBoxes();
    if (!entryShown_) return;
    if (shownInPart_) {
        StoreChangedText(EntryText::Caption, shownEntry_.caption, captionText_);
    } else {
        shownEntry_.caption = captionText_;
        StoreShownEntry();
    }
}

void EntryEditPane::ReadBoxes() {
    titleText_ = titleEdit_->text().toStdString();
    captionText_ = captionEdit_->toPlainText().toStdString();
}

void EntryEditPane::StoreShownEntry() {
    // The box loses the focus to the progress dialog too, and when the pane is disabled
    // while a stopped publish ends; the publish stored its text before.
    if (!context_->frame->LogMayChange()) return;
    context_->database->StoreEntry(shownEntry_);
    context_->frame->EnableSave(true);
}

void EntryEditPane::StoreChangedText(EntryText field, std::string& stored, const std::string& text) {
    // The record holds only what could be read, so it is never stored as a whole; an
    // unchanged text is not stored either, so that the entry keeps every byte it has.
    if (text == stored || !context_->frame->LogMayChange()) return;
    context_->database->StoreEntryText(KeyOf(shownEntry_), field, text);
    stored = text;
    context_->frame->EnableSave(true);
}

}  // namespace pixtora
