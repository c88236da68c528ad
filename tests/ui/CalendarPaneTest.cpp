// The calendar pane: bold days, the day's list of thumbnails, the future taken back to
// today, and a click on an entry making it current.

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTest>
#include <QTextCharFormat>
#include <QToolButton>
#include <ctime>
#include <filesystem>

#include "tests/ui/MainWindowFixture.h"
#include "ui/CalendarPane.h"
#include "ui/ImagePreviewView.h"

namespace pixtora::testing {
namespace {

class CalendarPaneTest : public MainWindowTest {
protected:
    CalendarPaneTest() { UseDatabaseFolder(); }

    QCalendarWidget& Calendar() { return Find<QCalendarWidget>("monthCalendar"); }
    QListWidget& List() { return Find<QListWidget>("entryList"); }

    // Clicks a day of the page the calendar shows (days of the months before and after
    // that stand on the page included).
    void ClickDay(QDate date) {
        auto* view = Calendar().findChild<QTableView*>("qt_calendar_calendarview");
        ASSERT_NE(view, nullptr);
        const QAbstractItemModel& model = *view->model();
        std::vector<QModelIndex> cells;
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int column = 0; column < model.columnCount(); ++column) {
                bool number = false;
                model.index(row, column).data().toString().toInt(&number);
                if (number) cells.push_back(model.index(row, column));
            }
        }
        // The first "1" on a page is the first of the month shown.
        const auto first = std::find_if(cells.begin(), cells.end(),
                                        [](const QModelIndex& cell) { return cell.data().toString() == "1"; });
        const QDate firstShown(Calendar().yearShown(), Calendar().monthShown(), 1);
        const std::ptrdiff_t at = (first - cells.begin()) + firstShown.daysTo(date);
        ASSERT_TRUE(at >= 0 && at < static_cast<std::ptrdiff_t>(cells.size()));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(cells[at]).center());
    }

    bool Bold(QDate date) { return Calendar().dateTextFormat(date).fontWeight() == QFont::Bold; }

    std::vector<std::string> ListedTexts() {
        std::vector<std::string> texts;
        for (int i = 0; i < List().count(); ++i) texts.push_back(List().item(i)->text().toStdString());
        return texts;
    }
};

TEST_F(CalendarPaneTest, ListsADaysEntriesTwoToARowInTheLogsOrder) {
    std::vector<LogEntry> entries = {MakeEntry("2006-01-15 10:00:00", "first"),
                                     MakeEntry("2006-01-15 12:00:00", "third"),
                                     MakeEntry("2006-01-15 11:00:00", "second"),
                                     MakeEntry("2006-01-16 09:00:00", "next day")};
    WriteLog(entries);
    // The thumbnail of the entry at 11:00 is missing.
    std::filesystem::remove(databaseFolder() + entries[2].thumbName);
    Start();
    Find<CalendarPane>("calendarPane").ShowDay(ParseDateTime("2006-01-15 18:00:00"));

    // Saved logs stand newest first.
    EXPECT_EQ(ListedTexts(),
              (std::vector<std::string>{"2006-01-15 12:00:00", "2006-01-15 11:00:00", "2006-01-15 10:00:00"}));
    const QPoint positions[] = {{0, 0}, {100, 0}, {0, 104}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(List().visualItemRect(List().item(i)).topLeft(), positions[i]);
        const QImage icon = List().item(i)->icon().pixmap(QSize(92, 69)).toImage();
        EXPECT_EQ(icon.size(), QSize(92, 69));
        const QColor middle = icon.pixelColor(46, 34);
        // Stretched over the whole thumbnail; black for the missing file.
        if (i == 1) {
            EXPECT_EQ(middle, QColor(Qt::black));
        } else {
            EXPECT_GT(middle.red(), 200);
            EXPECT_GT(icon.pixelColor(1, 1).red(), 200);
        }
    }
    EXPECT_EQ(Calendar().selectedDate(), QDate(2006, 1, 15));

    // Choosing another day of the page lists that day.
    ClickDay(QDate(2006, 1, 16));
    EXPECT_EQ(ListedTexts(), (std::vector<std::string>{"2006-01-16 09:00:00"}));
    ClickDay(QDate(2006, 1, 17));
    EXPECT_TRUE(ListedTexts().empty());
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(CalendarPaneTest, BoldDaysFollowThePageShown) {
    WriteLog({MakeEntry("2006-01-03 08:00:00", ""), MakeEntry("2006-01-20 08:00:00", ""),
              MakeEntry("2006-01-31 23:30:00", ""), MakeEntry("2006-02-14 12:00:00", ""),
              MakeEntry("2006-03-01 00:00:00", ""), MakeEntry("2006-03-20 00:00:00", "")});
    Start();
    Find<CalendarPane>("calendarPane").ShowDay(ParseDateTime("2006-01-10 12:00:00"));
    EXPECT_TRUE(Bold(QDate(2006, 1, 3)));
    EXPECT_TRUE(Bold(QDate(2006, 1, 20)));
    EXPECT_TRUE(Bold(QDate(2006, 1, 31)));
    EXPECT_FALSE(Bold(QDate(2006, 1, 4)));
    EXPECT_FALSE(Bold(QDate(2006, 2, 1)));

    QTest::mouseClick(Calendar().findChild<QToolButton*>("qt_calendar_nextmonth"), Qt::LeftButton);
    EXPECT_EQ(Calendar().monthShown(), 2);
    // February's page starts with January's last days and ends with March's first.
    EXPECT_TRUE(Bold(QDate(2006, 1, 31)));
    EXPECT_TRUE(Bold(QDate(2006, 2, 14)));
    EXPECT_TRUE(Bold(QDate(2006, 3, 1)));
    EXPECT_FALSE(Bold(QDate(2006, 1, 30)));
    EXPECT_FALSE(Bold(QDate(2006, 2, 15)));
    EXPECT_FALSE(Bold(QDate(2006, 3, 2)));
    // Paging lists nothing new.
    EXPECT_TRUE(ListedTexts().empty());
}

TEST_F(CalendarPaneTest, PagingOrClickingIntoTheFutureSelectsToday) {
    Start();
    const QDate today = QDate::currentDate();
    QTest::mouseClick(Calendar().findChild<QToolButton*>("qt_calendar_nextmonth"), Qt::LeftButton);
    EXPECT_EQ(Calendar().selectedDate(), today);
    EXPECT_EQ(Calendar().monthShown(), today.month());
    EXPECT_EQ(Calendar().yearShown(), today.year());

    ClickDay(today.addDays(1));
    EXPECT_EQ(Calendar().selectedDate(), today);
    EXPECT_EQ(Calendar().monthShown(), today.month());

    QTest::mouseClick(Calendar().findChild<QToolButton*>("qt_calendar_prevmonth"), Qt::LeftButton);
    ClickDay(today.addMonths(-1));
    EXPECT_EQ(Calendar().selectedDate(), today.addMonths(-1));
}

TEST_F(CalendarPaneTest, ClickingAnEntryMakesItCurrent) {
    LogEntry entry = MakeEntry("2006-01-15 10:00:00", "Harbour");
    WriteLog({entry, MakeEntry("2006-01-15 11:00:00", "Dunes")});
    WritePhoto(databaseFolder() + entry.imageName, 500, 375, "");
    Start();
    Find<CalendarPane>("calendarPane").ShowDay(entry.date);
    QTest::mouseClick(Calendar().findChild<QToolButton*>("qt_calendar_prevmonth"), Qt::LeftButton);

    ASSERT_EQ(List().count(), 2);
    auto& preview = Find<ImagePreviewView>("previewView");
    const auto previewCentre = [&] {
        return preview.viewport()->grab().toImage().pixelColor(preview.viewport()->rect().center());
    };
    EXPECT_EQ(previewCentre(), QColor(100, 100, 110));
    QTest::mouseClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, List().visualItemRect(List().item(1)).center());
    EXPECT_EQ(Find<QLineEdit>("titleEdit").text(), "Harbour");
    EXPECT_EQ(Calendar().selectedDate(), QDate(2006, 1, 15));
    EXPECT_EQ(Calendar().monthShown(), 1);
    EXPECT_TRUE(Bold(QDate(2006, 1, 15)));
    EXPECT_NE(previewCentre(), QColor(100, 100, 110));
    // Delete now removes the clicked entry.
    Click("deleteAction");
    EXPECT_EQ(ListedTexts(), (std::vector<std::string>{"2006-01-15 11:00:00"}));
    EXPECT_TRUE(Bold(QDate(2006, 1, 15)));
}

}  // namespace
}  // namespace pixtora::testing
