// The "Insert Image" dialog driven as a user drives it: clicks on its radio buttons,
// typing into its edit, OK, Escape and the close box.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/RecordedMessages.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/ui/Screenshot.h"
#include "ui/InsertImageDialog.h"

namespace pixtora {
namespace {

class InsertImageDialogTest : public ::testing::Test {
protected:
    QRadioButton& Custom() { return *dialog.findChild<QRadioButton*>("customDate"); }
    QRadioButton& Current() { return *dialog.findChild<QRadioButton*>("currentDate"); }
    QLineEdit& Edit() { return *dialog.findChild<QLineEdit*>("dateEdit"); }
    QPushButton& Ok() { return *dialog.findChild<QPushButton*>("okButton"); }

    void Open(const DateQuestion& question) {
        dialog.SetQuestion(question);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    // Opens the dialog offering dateText, with no date taken.
    void Open(const std::string& dateText) { Open(Offering(dateText)); }

    static DateQuestion Offering(const std::string& dateText) {
        DateQuestion question;
        question.dateText = dateText;
        return question;
    }

    // Clicks a radio button on its indicator, where a user clicks.
    static void Click(QRadioButton& button) {
        QStyleOptionButton option;
        option.initFrom(&button);
        const QRect indicator = button.style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, &button);
        QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, indicator.center());
    }

    void Type(const std::string& text) {
        Edit().selectAll();
        if (text.empty()) QTest::keyClick(&Edit(), Qt::Key_Backspace);
        QTest::keyClicks(&Edit(), QString::fromStdString(text));
    }

    std::string Shown() { return Edit().text().toStdString(); }

    testing::ScopedTimeZone zone{"CET-1"};
    testing::RecordedMessages boxes;
    InsertImageDialog dialog;
};

TEST_F(InsertImageDialogTest, HasTheTextsAndControlsOfTheDialog) {
    Open("2006-01-15 14:03:27");
    EXPECT_EQ(dialog.windowTitle(), "Insert Image");
    EXPECT_EQ(Custom().text(), "Custom or Camera's Date and Time ");
    EXPECT_EQ(Current().text(), "Current Date and Time");
    EXPECT_EQ(dialog.findChild<QGroupBox*>("entryDate")->title(), "Entry Date:");
    EXPECT_EQ(Ok().text(), "OK");
    EXPECT_TRUE(Ok().isDefault());
    EXPECT_EQ(dialog.findChildren<QPushButton*>().size(), 1);
    // The radio buttons are one group and take no tab stop: Tab moves between the
    // edit and OK.
    EXPECT_EQ(Custom().focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(Current().focusPolicy(), Qt::ClickFocus);
    Click(Current());
    EXPECT_TRUE(Current().isChecked());
    EXPECT_FALSE(Custom().isChecked());
    EXPECT_EQ(Edit().nextInFocusChain(), &Ok());
}

TEST_F(InsertImageDialogTest, OpensWithTheCameraDateForEditing) {
    Open("2006-01-15 14:03:27");
    EXPECT_TRUE(Custom().isChecked());
    EXPECT_FALSE(Current().isChecked());
    EXPECT_FALSE(Edit().isReadOnly());
    EXPECT_EQ(Shown(), "2006-01-15 14:03:27");
    EXPECT_TRUE(Edit().hasFocus());
    QTest::mouseClick(&Ok(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetDate(), ParseDateTime("2006-01-15 14:03:27"));
}

TEST_F(InsertImageDialogTest, WithoutACameraDateOffersTheTimeOfPressingOk) {
    const CTime beforeOpening = std::time(nullptr);
    Open("");
    EXPECT_TRUE(Current().isChecked());
    EXPECT_TRUE(Edit().isReadOnly());
    const CTime shown = ParseDateTime(Shown());
    EXPECT_GE(shown, beforeOpening);
    QTest::qWait(1100);
    const CTime beforeOk = std::time(nullptr);
    QTest::keyClick(&Edit(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_GE(dialog.GetDate(), beforeOk);
    EXPECT_GT(dialog.GetDate(), shown);
    EXPECT_LE(dialog.GetDate(), std::time(nullptr));
}

// A box the user cannot type into must not look like one that takes typing.
TEST_F(InsertImageDialogTest, TheReadOnlyDateBoxLooksReadOnly) {
    // The box's background, right of its text.
    const auto background = [this] {
        const QImage drawn = Edit().grab().toImage();
        return drawn.pixelColor(drawn.width() - 6, drawn.height() / 2).name().toStdString();
    };
    const std::string face = dialog.palette().color(QPalette::Window).name().toStdString();
    const std::string writable = dialog.palette().color(QPalette::Base).name().toStdString();
    ASSERT_NE(face, writable);
    Open("");
    EXPECT_EQ(background(), face);
    Click(Custom());
    ASSERT_FALSE(Edit().isReadOnly());
    EXPECT_EQ(background(), writable);
    Click(Current());
    EXPECT_EQ(background(), face);
}

TEST_F(InsertImageDialogTest, EscapeAndTheCloseBoxLeaveItOpen) {
    Open("2006-01-15 14:03:27");
    QTest::keyClick(&Edit(), Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.GetDate(), 0);
}

enum class Step { ClickCustom, ClickCurrent, PressOk };

struct UserAction {
    Step step;
    // Typed into the edit before the step, unless empty.
    std::string typed;
};

struct DialogCase {
    const char* name;
    std::string opened;
    std::vector<UserAction> actions;
    // The edit after the actions that come before OK.
    std::string shownBeforeOk;
    bool readOnlyBeforeOk;
    // The date OK gives; "now" for the time of pressing.
    std::string date;
};

TEST_F(InsertImageDialogTest, RadioButtonsAndTypedDates) {
    const DialogCase cases[] = {
        {"an impossible month is put back by the custom button", "2006-01-15 14:03:27",
         {{Step::ClickCustom, "2006-13-01 00:00:00"}, {Step::PressOk, ""}},
         "2006-01-15 14:03:27", false, "2006-01-15 14:03:27"},
        {"a year after 3000 is put back by the custom button", "2006-01-15 14:03:27",
         {{Step::ClickCustom, "3001-01-01 00:00:00"}, {Step::PressOk, ""}},
         "2006-01-15 14:03:27", false, "2006-01-15 14:03:27"},
        {"a text with a letter for a digit is put back by the custom button", "2006-01-15 14:03:27",
         {{Step::ClickCustom, "2006-01-1O 14:03:27"}, {Step::PressOk, ""}},
         "2006-01-15 14:03:27", false, "2006-01-15 14:03:27"},
        {"a typed date survives a trip to the current time", "2006-01-15 14:03:27",
         {{Step::ClickCurrent, "2006-02-03 04:05:06"}, {Step::ClickCustom, ""}, {Step::PressOk, ""}},
         "2006-02-03 04:05:06", false, "2006-02-03 04:05:06"},
        {"the current time wins over a typed date", "2006-01-15 14:03:27",
         {{Step::ClickCurrent, "2006-02-03 04:05:06"}, {Step::PressOk, ""}}, "2006-02-03 04:05:06", true, "now"},
        {"the custom button makes the offered time editable", "",
         {{Step::ClickCustom, ""}, {Step::PressOk, "2007-07-07 07:07:07"}}, "2007-07-07 07:07:07", false,
         "2007-07-07 07:07:07"},
        {"the read-only edit takes no typing", "",
         {{Step::PressOk, "2007-07-07 07:07:07"}}, "", true, "now"},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.opened);
        const std::string offered = Shown();
        CTime beforeOk = 0;
        for (const UserAction& action : c.actions) {
            if (!action.typed.empty()) Type(action.typed);
            switch (action.step) {
                case Step::ClickCustom: Click(Custom()); break;
                case Step::ClickCurrent: Click(Current()); break;
                case Step::PressOk:
                    EXPECT_EQ(Shown(), c.shownBeforeOk.empty() ? offered : c.shownBeforeOk);
                    EXPECT_EQ(Edit().isReadOnly(), c.readOnlyBeforeOk);
                    beforeOk = std::time(nullptr);
                    QTest::mouseClick(&Ok(), Qt::LeftButton);
                    break;
            }
        }
        EXPECT_FALSE(dialog.isVisible());
        if (c.date == "now") {
            EXPECT_GE(dialog.GetDate(), beforeOk);
            EXPECT_LE(dialog.GetDate(), std::time(nullptr));
        } else {
            EXPECT_EQ(DateTimeText(dialog.GetDate()), c.date);
        }
    }
}

// The box for a refused text, naming the first and the last date the log can hold as
// this zone's clocks show them.
Message NotALogDate(const std::string& typed, const std::string& first, const std::string& last) {
    return {"\"" + typed + "\" is not a date and time the log can hold. Please type one from " + first + " to " +
                last + " as YYYY-MM-DD hh:mm:ss.",
            "Insert Image", MessageIcon::Warning};
}

Message TakenDate(const std::string& date) {
    return {"The log already has an entry dated " + date + ". Please choose another date or time.", "Insert Image",
            MessageIcon::Warning};
}

struct ZoneRange {
    const char* zone;
    // The first and the last date the log can hold, on this zone's clocks; time 0 itself
    // stands for no date.
    std::string first;
    std::string last;
    // The seconds just outside them, and other texts this zone alone refuses.
    std::vector<std::string> outside;
};

const ZoneRange kZoneRanges[] = {
    // East of Greenwich the range starts in the first hour of 1970 and ends with the
    // local year 3000; west of it, it starts on 1969-12-31 and ends with 3000 in UTC.
    {"Europe/Berlin", "1970-01-01 01:00:01", "3000-12-31 23:59:59",
     {"1970-01-01 01:00:00", "1970-01-01 00:30:00", "1969-12-31 23:59:59"}},
    {"America/New_York", "1969-12-31 19:00:01", "3000-12-31 18:59:59",
     {"1969-12-31 19:00:00", "3000-12-31 19:00:00", "3000-12-31 23:59:59"}},
};

// Typed with the custom date checked, a text that is not all a date and time, or that
// names one the log cannot hold, is refused with a box naming the range in local time;
// the dialog stays open showing the text as typed. Both ends of the range are taken.
TEST_F(InsertImageDialogTest, RefusesTypedDatesTheLogCannotHold) {
    const std::vector<std::string> everywhere{
        "2024-13-45 99:99:99", "yesterday", "", "1969-07-20 20:17:00", "1850-06-01 12:00:00",
        "3001-01-01 00:00:00", "2024-02-30 10:00:00", "2024-04-31 10:00:00", "2024-03-00 10:00:00",
        "2024-01-05 24:30:00", "2024-01-05 -1:00:00",
        // Texts whose columns would read as another date: every character must belong.
        "2024-05-1O 10:00:00", "2024-05-10 1O:00:00", "2024-05-101 10:00:00", "2024-05-10 10:00:00 pm",
        "2024-05-10 10:00", "2024-05-10", "2024-5-10 10:00:00", "2006-1-5 9:5:0", "2024/05/10 10:00:00",
        "2024-05-10T10:00:00", " 2024-05-10 10:00:00", "2024-05-10  10:00:00", "2024-05-10 10:00:00 ",
        "+2024-05-10 10:00:00", "2024-05-10 +9:00:00", "2024-05-10 100:00:00", "2024-05-10 10:000:00",
    };
    for (const ZoneRange& zone : kZoneRanges) {
        SCOPED_TRACE(zone.zone);
        testing::ScopedTimeZone local(zone.zone);
        Open("2006-01-15 14:03:27");
        const CTime before = dialog.GetDate();
        std::vector<std::string> typed = everywhere;
        typed.insert(typed.end(), zone.outside.begin(), zone.outside.end());
        for (const std::string& text : typed) {
            SCOPED_TRACE(text);
            boxes.clear();
            Type(text);
            QTest::mouseClick(&Ok(), Qt::LeftButton);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(boxes.messages(), std::vector<Message>{NotALogDate(text, zone.first, zone.last)});
            EXPECT_EQ(Shown(), text);
            EXPECT_EQ(dialog.GetDate(), before);
        }
        for (const std::string& end : {zone.first, zone.last}) {
            SCOPED_TRACE(end);
            boxes.clear();
            Open("2006-01-15 14:03:27");
            Type(end);
            QTest::mouseClick(&Ok(), Qt::LeftButton);
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_TRUE(boxes.messages().empty());
            EXPECT_EQ(DateTimeText(dialog.GetDate()), end);
        }
    }
}

// An hour, minute or second of one digit is read as typed, never as part of the next
// field.
TEST_F(InsertImageDialogTest, ReadsOneDigitTimesAsTyped) {
    const std::pair<std::string, std::string> cases[] = {
        {"2024-05-13 9:30:00", "2024-05-13 09:30:00"},
        {"2024-05-13 09:5:00", "2024-05-13 09:05:00"},
        {"2024-05-13 9:5:7", "2024-05-13 09:05:07"},
        {"2024-05-13 19:30:00", "2024-05-13 19:30:00"},
    };
    for (const auto& [typed, date] : cases) {
        SCOPED_TRACE(typed);
        Open("2006-01-15 14:03:27");
        Type(typed);
        QTest::mouseClick(&Ok(), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(boxes.messages().empty());
        EXPECT_EQ(DateTimeText(dialog.GetDate()), date);
    }
}

TEST_F(InsertImageDialogTest, RefusesADateAnEntryHolds) {
    const CTime taken = ParseDateTime("2006-01-15 14:03:27");
    DateQuestion question = Offering("2006-01-15 14:03:27");
    question.isTaken = [taken](CTime date) { return date == taken; };
    Open(question);
    QTest::mouseClick(&Ok(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(boxes.messages(), std::vector<Message>{TakenDate("2006-01-15 14:03:27")});
    EXPECT_EQ(Shown(), "2006-01-15 14:03:27");

    boxes.clear();
    Type("2006-01-15 14:03:28");
    QTest::mouseClick(&Ok(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(boxes.messages().empty());
    EXPECT_EQ(dialog.GetDate(), taken + 1);
}

TEST_F(InsertImageDialogTest, RefusesTheCurrentTimeWhenAnEntryHoldsIt) {
    const CTime opened = std::time(nullptr);
    DateQuestion question = Offering("");
    question.isTaken = [opened](CTime date) { return date >= opened; };
    Open(question);
    QTest::mouseClick(&Ok(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_THAT(boxes.messages().front().text, ::testing::StartsWith("The log already has an entry dated "));

    boxes.clear();
    Click(Custom());
    Type("2006-02-03 04:05:06");
    QTest::mouseClick(&Ok(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(DateTimeText(dialog.GetDate()), "2006-02-03 04:05:06");
}

TEST_F(InsertImageDialogTest, SaysWhenTheCamerasSecondIsTaken) {
    DateQuestion question = Offering("2006-01-15 14:03:28");
    question.takenCameraDate = "2006-01-15 14:03:27";
    Open(question);
    const QLabel& note = *dialog.findChild<QLabel*>("takenNote");
    EXPECT_TRUE(note.isVisible());
    EXPECT_EQ(note.text().toStdString(),
              "The camera's date 2006-01-15 14:03:27 is taken by another entry, so the next free second is offered.");
    EXPECT_TRUE(Custom().isChecked());
    EXPECT_EQ(Shown(), "2006-01-15 14:03:28");
    // The whole note shows.
    EXPECT_GE(note.height(), note.heightForWidth(note.width()));
    testing::SaveScreenshot(dialog, "insert-image-taken-camera-date");
    QTest::mouseClick(&Ok(), Qt::LeftButton);

    Open("2006-01-15 14:03:27");
    EXPECT_FALSE(note.isVisible());
}

TEST_F(InsertImageDialogTest, ChooseDateRunsTheDialogModallyEachTime) {
    const auto pressOkWhenOpen = [this] {
        QTimer::singleShot(0, &dialog, [this] {
            EXPECT_TRUE(dialog.isModal());
            QTest::mouseClick(&Ok(), Qt::LeftButton);
        });
    };
    pressOkWhenOpen();
    EXPECT_EQ(dialog.ChooseDate(Offering("2006-01-15 14:03:27")), ParseDateTime("2006-01-15 14:03:27"));
    // A second run starts afresh: no camera date offers the current time.
    pressOkWhenOpen();
    const CTime before = std::time(nullptr);
    const CTime chosen = dialog.ChooseDate(Offering(""));
    EXPECT_GE(chosen, before);
    EXPECT_TRUE(Current().isChecked());
}

}  // namespace
}  // namespace pixtora
