// The commands of the main window's toolbar.

#include <QDate>
#include <optional>

#include "import/ImageImporter.h"
#include "store/LocalCalendar.h"
#include "ui/AboutDialog.h"
#include "ui/CalendarPane.h"
#include "ui/EntryEditPane.h"
#include "ui/EntryFileDialog.h"
#include "ui/ImagePreviewView.h"
#include "ui/InsertImageDialog.h"
#include "ui/MainFrame.h"
#include "ui/SettingsSheet.h"

namespace pixtora {

void MainFrame::OnAddEntry() {
    if (!LogMayChange()) return;
    EntryFileDialog chooser(DialogOwner());
    if (chooser.exec() != QDialog::Accepted) return;
    InsertImageDialog dateDialog(DialogOwner());
    ImageImporter importer(*settings_, *database_, dateDialog);
    const std::optional<LogEntry> entry = importer.ImportImage(chooser.path(), chooser.fileTitle());
    if (!entry) return;

    appContext_.currentDay = DayOfKey(DateTimeText(entry->date));
    ShowCurrentDay();
    previewView_->SetImage(settings_->DataBaseDirPath, entry->imageName);
    editPane_->ShowEntry(*entry);
    // Only images from the earliest unpublished date on are uploaded by the next publish;
    // 0 means every image is still to go (never published, or Re-Publish Everything was
    // stopped), and must stay so.
    if (settings_->EarliestNotPublished != 0 && settings_->EarliestNotPublished > entry->date) {
        settings_->EarliestNotPublished = entry->date;
        settings_->Save();
    }
    EnableSave(true);
}

void MainFrame::OnSave() {
    if (!LogMayChange()) return;
    editPane_->StoreEditedText();
    database_->SaveDatabase(DatabasePath());
    EnableSave(false);
}

int MainFrame::OnDeleteEntry() {
    if (!appContext_.currentDay || !LogMayChange()) return 0;
    database_->DeleteEntry(editPane_->entryKey());
    EnableSave(true);
    ShowCurrentDay();
    editPane_->ClearEntry();
    previewView_->SetImage(settings_->DataBaseDirPath, "");
    return 1;
}

void MainFrame::ShowCurrentDay() {
    // The key's own day, where this zone may have no time or show the entry's time on
    // another day (a day the clocks skipped whole).
    if (const std::optional<CalendarDate> day = appContext_.currentDay) {
        calendarPane_->ShowDay(QDate(day->year, day->month, day->day));
    }
}

void MainFrame::OnSettings() {
    if (!LogMayChange()) return;
    SettingsSheet sheet(DialogOwner());
    sheet.LoadSettings(settings_.get());
    if (sheet.exec() != QDialog::Accepted) return;
    sheet.StoreSettings();
    settings_->Save();
}

void MainFrame::OnPublish() {
    if (!LogMayChange()) return;
    OnSave();
    RunPublish();
}

void MainFrame::OnRePublishAll() {
    if (!LogMayChange()) return;
    settings_->NewTheme = 1;
    OnSave();
    settings_->EarliestNotPublished = 0;
    settings_->Save();
    RunPublish();
}

void MainFrame::OnAbout() {
    AboutDialog about(DialogOwner());
    about.exec();
}

}  // namespace pixtora
