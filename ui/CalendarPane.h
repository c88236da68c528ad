#pragma once

#include <QDate>
#include <QWidget>

#include "store/DateTime.h"
#include "ui/AppContext.h"

class QCalendarWidget;
class QListWidgetItem;

namespace pixtora {

class EntryEditPane;
class ImagePreviewView;
class ThumbnailList;

// The month calendar, with the days that have entries in bold, and below it the chosen
// day's entries as thumbnails labelled with their date. Choosing a day lists it;
// clicking an entry makes it the current entry. The calendar does not stay on a date
// after today: paging or clicking there selects today.
class CalendarPane : public QWidget {
    Q_OBJECT

public:
    // The pane on today, working on the shared state of the main window.
    CalendarPane(AppContext* context, QWidget* parent = nullptr);

    // The panes a clicked entry is shown in.
    void SetPanes(EntryEditPane* editPane, ImagePreviewView* previewView);

    // Selects the local day of the given time, makes its month's bold days current and
    // lists the day's entries. Returns 1.
    int ShowDay(CTime day);
    // The same for a calendar day, which may be one the zone skipped whole: it lists the
    // entries whose key names the day.
    int ShowDay(QDate day);

private:
    // Takes a selection after today back to today.
    void OnSelChange();
    // Takes a page after today's month back to today; marks the bold days of the page.
    void OnPageChange(int year, int month);
    // Lists the day the user chose.
    void OnSelect();
    // Makes the clicked entry current: edit pane, preview and calendar.
    void OnEntryClick(QListWidgetItem* item);
    // Marks in bold the days with entries of every month the calendar shows.
    void OnGetDayState();
    // Selects today and shows its month.
    void SelectToday();

    AppContext* context_;
    QCalendarWidget* monthCalendar_;
    ThumbnailList* entryList_;
    EntryEditPane* editPane_ = nullptr;
    ImagePreviewView* previewView_ = nullptr;
};

}  // namespace pixtora
