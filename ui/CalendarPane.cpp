#include "ui/CalendarPane.h"

#include <QCalendarWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <QTextCharFormat>
#include <QVBoxLayout>
#include <ctime>
#include <optional>

#include "store/LocalCalendar.h"
#include "ui/EntryEditPane.h"
#include "ui/ImagePreviewView.h"
#include "ui/LogImage.h"
#include "ui/MonthButtonHover.h"
#include "ui/ThumbnailList.h"

namespace pixtora {
namespace {

// The size of a thumbnail in the list, and where the items stand: two to a row.
constexpr QSize kThumbnailSize(92, 69);
constexpr int kColumnWidth = 100;
constexpr int kRowHeight = 104;
// The room an item's label may take below its thumbnail.
constexpr QSize kIconSpacing(100, 120);
// Space between the pane's edges and its controls.
constexpr int kMargin = 4;

QDate LocalDate(CTime t) {
    std::tm local{};
    if (!ToLocalTime(t, local)) return {};
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

QDate DateOf(const std::tm& day) { return {day.tm_year + 1900, day.tm_mon + 1, day.tm_mday}; }

QDate DateOf(const CalendarDate& day) { return {day.year, day.month, day.day}; }

CalendarDate DateOf(QDate day) { return {day.year(), day.month(), day.day()}; }

// The thumbnail named below the database folder, stretched to the list's size; black
// when the file cannot be read.
QPixmap ListThumbnail(const std::string& databaseFolder, const std::string& name) {
    QImage thumbnail(kThumbnailSize, QImage::Format_RGB888);
    thumbnail.fill(Qt::black);
    const QImage loaded = ReadLogImage(databaseFolder, name);
    if (!loaded.isNull()) {
        QPainter painter(&thumbnail);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(thumbnail.rect(), loaded);
    }
    return QPixmap::fromImage(thumbnail);
}

}  // namespace

CalendarPane::CalendarPane(AppContext* context, QWidget* parent)
    : QWidget(parent), context_(context), monthCalendar_(new QCalendarWidget(this)), entryList_(new ThumbnailList(this)) {
    monthCalendar_->setObjectName("monthCalendar");
    monthCalendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // No key of the log names a day before the first of its range, 31 December 1969, in
    // whatever zone it was written, so no day to look at lies before it.
    monthCalendar_->setMinimumDate(DateOf(FirstDayOfTheRange()));
    monthCalendar_->setFixedSize(monthCalendar_->sizeHint());
    ForgetMonthButtonHoverAfterItsMenu(*monthCalendar_);
    entryList_->setObjectName("entryList");
    entryList_->setIconSize(kThumbnailSize);
    entryList_->setGridSize(kIconSpacing);
    entryList_->setFixedWidth(monthCalendar_->width());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->addWidget(monthCalendar_, 0, Qt::AlignLeft);
    layout->addWidget(entryList_, 1, Qt::AlignLeft);

    connect(monthCalendar_, &QCalendarWidget::selectionChanged, this, &CalendarPane::OnSelChange);
    connect(monthCalendar_, &QCalendarWidget::currentPageChanged, this, &CalendarPane::OnPageChange);
    connect(monthCalendar_, &QCalendarWidget::clicked, this, &CalendarPane::OnSelect);
    connect(monthCalendar_, &QCalendarWidget::activated, this, &CalendarPane::OnSelect);
    connect(entryList_, &QListWidget::itemClicked, this, &CalendarPane::OnEntryClick);

    ShowDay(std::time(nullptr));
}

void CalendarPane::SetPanes(EntryEditPane* editPane, ImagePreviewView* previewView) {
    editPane_ = editPane;
    previewView_ = previewView;
}

int CalendarPane::ShowDay(CTime day) { return ShowDay(LocalDate(day)); }

int CalendarPane::ShowDay(QDate date) {
    {
        // The program may show a day after today (an entry dated so); only the user's
        // own moves are taken back to today.
        const QSignalBlocker blocker(monthCalendar_);
        monthCalendar_->setSelectedDate(date);
        monthCalendar_->setCurrentPage(date.year(), date.month());
    }
    OnGetDayState();

    entryList_->clear();
    LogEntryList entries;
    context_->database->GetAllLogsForDay(DateOf(date), entries);
    // Each entry is labelled and read by its key, which names it also where this zone
    // shows its time otherwise (a time in an hour the clocks skip).
    for (const LogEntry& listed : entries) {
        LogEntry entry;
        context_->database->GetEntry(listed.key, entry);
        auto* item = new QListWidgetItem(ListThumbnail(context_->settings->DataBaseDirPath, entry.thumbName),
                                         QString::fromStdString(listed.key));
        entryList_->addItem(item);
    }
    entryList_->doItemsLayout();
    for (int i = 0; i < entryList_->count(); ++i) {
        entryList_->SetItemPosition(i, QPoint(kColumnWidth * (i % 2), kRowHeight * (i / 2)));
    }
    return 1;
}

void CalendarPane::OnSelChange() {
    if (monthCalendar_->selectedDate() > QDate::currentDate()) SelectToday();
}

void CalendarPane::OnPageChange(int year, int month) {
    const QDate today = QDate::currentDate();
    if (year > today.year() || (year == today.year() && month > today.month())) {
        SelectToday();
        return;
    }
    OnGetDayState();
}

void CalendarPane::OnSelect() { ShowDay(monthCalendar_->selectedDate()); }

void CalendarPane::OnEntryClick(QListWidgetItem* item) {
    const std::string text = item->text().toStdString();
    if (text.size() <= 10) return;
    LogEntry entry;
    if (context_->database->GetEntry(text, entry) == 1) {
        editPane_->ShowEntry(entry);
    } else {
        editPane_->ShowEntryInPart(entry);
    }
    // The key names the entry's day, also where this zone shows its time on another day
    // (a day the clocks skipped whole) or has no time for it.
    context_->currentDay = DayOfKey(text);
    previewView_->SetImage(context_->settings->DataBaseDirPath, entry.imageName);
    if (context_->currentDay) {
        const QSignalBlocker blocker(monthCalendar_);
        monthCalendar_->setSelectedDate(DateOf(*context_->currentDay));
    }
    OnGetDayState();
}

void CalendarPane::OnGetDayState() {
    monthCalendar_->setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // The page shows the end of the month before and the start of the month after.
    const QDate page(monthCalendar_->yearShown(), monthCalendar_->monthShown(), 1);
    for (int offset = -1; offset <= 1; ++offset) {
        CalendarDateList days;
        context_->database->GetAllActiveDates(DateOf(page.addMonths(offset)), days);
        for (const CalendarDate& day : days) {
            // A date Qt takes for none would clear every day's format.
            const QDate date = DateOf(day);
            if (date.isValid()) monthCalendar_->setDateTextFormat(date, bold);
        }
    }
}

void CalendarPane::SelectToday() {
    const QDate today = QDate::currentDate();
    const QSignalBlocker blocker(monthCalendar_);
    monthCalendar_->setSelectedDate(today);
    monthCalendar_->setCurrentPage(today.year(), today.month());
    OnGetDayState();
}

}  // namespace pixtora
