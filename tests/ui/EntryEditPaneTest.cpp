// The title and caption boxes: keys, what leaving a box stores, and the Save state.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include "store/XmlEntryDatabase.h"
#include "tests/support/TempDir.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/CalendarPane.h"
#include "ui/EntryEditPane.h"

namespace pixtora::testing {
namespace {

// The main window with the boxes and the day's list at hand.
class EditBoxesTest : public MainWindowTest {
protected:
    EditBoxesTest() { UseDatabaseFolder(); }

    QLineEdit& Title() { return Find<QLineEdit>("titleEdit"); }
    QPlainTextEdit& Caption() { return Find<QPlainTextEdit>("captionEdit"); }
    QListWidget& List() { return Find<QListWidget>("entryList"); }

    // Clicks the empty part of the list, which takes the focus from the boxes.
    void ClickElsewhere() {
        QTest::mouseClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, List().viewport()->rect().bottomRight());
    }
};

class EntryEditPaneTest : public EditBoxesTest {
protected:
    EntryEditPaneTest() {
        entry.caption = "Low tide";
        WriteLog({entry});
        Start();
        Find<CalendarPane>("calendarPane").ShowDay(entry.date);
    }

    // The entry as written to database.xml by a save.
    LogEntry Saved() {
        frame->OnSave();
        XmlEntryDatabase log;
        log.LoadDatabase(databaseFolder() + "database.xml");
        LogEntry read;
        log.GetEntry(entry.date, read);
        return read;
    }

    LogEntry entry = MakeEntry("2006-01-15 10:00:00", "Harbour");
};

TEST_F(EntryEditPaneTest, BoxesAreEmptyAndReadOnlyUntilAnEntryIsShown) {
    EXPECT_TRUE(Title().isReadOnly());
    EXPECT_TRUE(Caption().isReadOnly());
    Title().setFocus();
    QTest::keyClicks(&Title(), "typed");
    ClickElsewhere();
    EXPECT_EQ(Title().text(), "");
    EXPECT_FALSE(SaveEnabled());

    ClickEntry(0);
    EXPECT_FALSE(Title().isReadOnly());
    EXPECT_FALSE(Caption().isReadOnly());
    EXPECT_EQ(Title().text(), "Harbour");
    EXPECT_EQ(Caption().toPlainText(), "Low tide");
    EXPECT_EQ(Find<EntryEditPane>("editPane").entryKey(), "2006-01-15 10:00:00");
    EXPECT_FALSE(SaveEnabled());
}

TEST_F(EntryEditPaneTest, EnterInTheTitleMovesOnEnterInTheCaptionIsALineBreak) {
    ClickEntry(0);
    Title().setFocus();
    QTest::keyClick(&Title(), Qt::Key_End);
    QTest::keyClick(&Title(), Qt::Key_Return);
    EXPECT_TRUE(Caption().hasFocus());
    EXPECT_EQ(Title().text(), "Harbour");

    Caption().moveCursor(QTextCursor::End);
    QTest::keyClick(&Caption(), Qt::Key_Return);
    QTest::keyClicks(&Caption(), "at dawn");
    QTest::keyClick(&Caption(), Qt::Key_Tab);
    EXPECT_EQ(Caption().toPlainText(), "Low tide\nat dawn");
    EXPECT_EQ(Saved().caption, "Low tide\nat dawn");
    EXPECT_EQ(Saved().title, "Harbour");
}

// A keyboard user must get from the boxes back to the calendar, the list and the
// preview (which scrolls a large image), forwards and backwards, in the order they
// stand in the window, without a tab ever landing in a box.
TEST_F(EntryEditPaneTest, TabAndShiftTabGoRoundTheWholeWindow) {
    ClickEntry(0);
    QWidget& calendar = Find<QWidget>("monthCalendar");
    QWidget& preview = Find<QWidget>("previewView");
    const auto inCalendar = [&calendar] {
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr && (focus == &calendar || calendar.isAncestorOf(focus));
    };
    const auto press = [](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    };
    Title().setFocus();

    press(Qt::Key_Tab);
    EXPECT_TRUE(Caption().hasFocus());
    press(Qt::Key_Tab);
    EXPECT_TRUE(inCalendar()) << "Tab in the caption leaves the pane for the calendar";
    for (int step = 0; step < 10 && inCalendar(); ++step) press(Qt::Key_Tab);
    EXPECT_TRUE(List().hasFocus());
    press(Qt::Key_Tab);
    EXPECT_TRUE(preview.hasFocus());
    press(Qt::Key_Tab);
    EXPECT_TRUE(Title().hasFocus());

    press(Qt::Key_Backtab);
    EXPECT_TRUE(preview.hasFocus()) << "Shift+Tab in the title leaves the pane for the preview";
    press(Qt::Key_Backtab);
    EXPECT_TRUE(List().hasFocus());
    press(Qt::Key_Backtab);
    EXPECT_TRUE(inCalendar());
    for (int step = 0; step < 10 && inCalendar(); ++step) press(Qt::Key_Backtab);
    EXPECT_TRUE(Caption().hasFocus());
    press(Qt::Key_Backtab);
    EXPECT_TRUE(Title().hasFocus());
    EXPECT_EQ(Title().text(), "Harbour");
    EXPECT_EQ(Caption().toPlainText(), "Low tide") << "no tab went into a box";
}

TEST_F(EntryEditPaneTest, LeavingABoxStoresTheEntryAndEnablesSave) {
    ClickEntry(0);
    Title().setFocus();
    Title().selectAll();
    QTest::keyClicks(&Title(), "Harbour at dawn");
    EXPECT_FALSE(SaveEnabled());
    ClickElsewhere();
    EXPECT_TRUE(SaveEnabled());
    LogEntry saved = Saved();
    EXPECT_EQ(saved.title, "Harbour at dawn");
    // The rest of the entry stays as it was.
    EXPECT_EQ(saved.caption, "Low tide");
    EXPECT_EQ(saved.imageName, entry.imageName);
    EXPECT_EQ(saved.imageHeight, entry.imageHeight);
    EXPECT_FALSE(SaveEnabled());

    // Entering and leaving a box without typing stores the entry again.
    Caption().setFocus();
    ClickElsewhere();
    EXPECT_TRUE(SaveEnabled());
}

TEST_F(EntryEditPaneTest, SaveTakesTheTextBeingTypedAlong) {
    ClickEntry(0);
    Caption().setFocus();
    Caption().moveCursor(QTextCursor::End);
    QTest::keyClicks(&Caption(), ", then high");
    ClickElsewhere();
    ASSERT_TRUE(SaveEnabled());
    Title().setFocus();
    Title().selectAll();
    QTest::keyClicks(&Title(), "Typed, not left");
    // A toolbar button takes no focus, so the title box still has it.
    Click("saveAction");
    EXPECT_TRUE(Title().hasFocus());
    EXPECT_FALSE(SaveEnabled());
    XmlEntryDatabase log;
    log.LoadDatabase(databaseFolder() + "database.xml");
    LogEntry read;
    log.GetEntry(entry.date, read);
    EXPECT_EQ(read.title, "Typed, not left");
    EXPECT_EQ(read.caption, "Low tide, then high");
}

TEST_F(EntryEditPaneTest, AnEntryDeletedWhileItsTitleHasTheFocusDoesNotComeBack) {
    ClickEntry(0);
    Title().setFocus();
    QTest::keyClicks(&Title(), " again");
    Click("deleteAction");
    EXPECT_TRUE(Title().isReadOnly());
    EXPECT_EQ(Title().text(), "");
    ClickElsewhere();
    frame->OnSave();
    XmlEntryDatabase log;
    log.LoadDatabase(databaseFolder() + "database.xml");
    LogEntryList day;
    log.GetAllLogsForDay(entry.date, day);
    EXPECT_TRUE(day.empty());
    EXPECT_EQ(List().count(), 0);
    EXPECT_TRUE(messages.messages().empty());
}

// A log edited by hand: at noon an entry as the program writes it, at ten one without
// its camera make, which the window cannot read whole.
class HandEditedEntryTest : public EditBoxesTest {
protected:
    HandEditedEntryTest() {
        WriteFile(LogFile(), "<log>" + kWhole + Partial("<caption>Low tide</caption><title>Harbour</title>") + "</log>");
        Start();
        Find<CalendarPane>("calendarPane").ShowDay(ParseDateTime("2006-01-15 10:00:00"));
        messages.clear();
    }

    std::string LogFile() const { return databaseFolder() + "database.xml"; }

    // The entry without a camera make, with these caption and title elements.
    static std::string Partial(const std::string& texts) {
        return "<entry date=\"2006-01-15 10:00:00\">" + texts +
               "<author>Ann</author><image><src type=\"default\" name=\"2006/01/15/100000_photo.jpg\" "
               "height=\"375\" width=\"500\"/><src type=\"thumb\" name=\"2006/01/15/100000t_photo.jpg\" "
               "height=\"105\" width=\"140\"/></image></entry>";
    }

    const std::string kWhole =
        "<entry date=\"2006-01-15 12:00:00\"><caption><![CDATA[Noon]]></caption><title>Pier</title>"
        "<cameramake>M</cameramake><author/><image><src type=\"default\" name=\"2006/01/15/120000_photo.jpg\" "
        "height=\"375\" width=\"500\"/><src type=\"thumb\" name=\"2006/01/15/120000t_photo.jpg\" "
        "height=\"105\" width=\"140\"/></image></entry>";
};

// Leaving the entry, saving and deleting another entry write nothing of the entry the
// window could not read whole; it keeps every byte it had.
TEST_F(HandEditedEntryTest, AnEntryReadInPartIsNeverWrittenBack) {
    const std::string before = ReadFile(LogFile());
    ASSERT_EQ(ListedTexts(), (std::vector<std::string>{"2006-01-15 12:00:00", "2006-01-15 10:00:00"}));
    ClickEntry(1);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Unable to do xpath", "Error"}}));
    EXPECT_EQ(Title().text(), "Harbour");
    EXPECT_EQ(Caption().toPlainText(), "Low tide");
    EXPECT_FALSE(Title().isReadOnly());
    EXPECT_EQ(Find<EntryEditPane>("editPane").entryKey(), "2006-01-15 10:00:00");

    Title().setFocus();
    ClickElsewhere();
    Caption().setFocus();
    ClickEntry(0);
    EXPECT_FALSE(SaveEnabled());
    ClickEntry(1);
    Title().setFocus();
    Click("saveAction");
    EXPECT_EQ(ReadFile(LogFile()), before);

    ClickEntry(1);
    Title().setFocus();
    ClickEntry(0);
    Click("deleteAction");
    Click("saveAction");
    EXPECT_EQ(ReadFile(LogFile()), "<log>" + Partial("<caption>Low tide</caption><title>Harbour</title>") + "</log>");
}

// What the user types goes into the entry's own title and caption; the parts the
// window could not read, and the caption as written by hand, stay as they were.
TEST_F(HandEditedEntryTest, EditingAnEntryReadInPartStoresOnlyWhatWasTyped) {
    ClickEntry(1);
    Title().setFocus();
    QTest::keyClicks(&Title(), " at dawn");
    ClickElsewhere();
    EXPECT_TRUE(SaveEnabled());
    frame->OnSave();
    EXPECT_EQ(ReadFile(LogFile()),
              "<log>" + kWhole + Partial("<caption>Low tide</caption><title>Harbour at dawn</title>") + "</log>");

    Caption().setFocus();
    Caption().moveCursor(QTextCursor::End);
    QTest::keyClicks(&Caption(), " ]]> high");
    Title().setFocus();
    EXPECT_TRUE(SaveEnabled());
    frame->OnSave();
    EXPECT_EQ(ReadFile(LogFile()),
              "<log>" + kWhole +
                  Partial("<caption><![CDATA[Low tide ]]]]><![CDATA[> high]]></caption><title>Harbour at dawn</title>") +
                  "</log>");
}

}  // namespace
}  // namespace pixtora::testing
