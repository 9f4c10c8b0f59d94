/*
 * Builds a ReminderDialog on a record held by the fixture, works its controls as a user would, and
 * compares the widgets, the alerts and the record with what is expected. Open copies the given
 * data into record and hands the dialog that copy's address, so what OnOK stores can be read back
 * there. The accessors look their widgets up afresh on each call and so follow whichever dialog
 * was opened last. A test that opens several dialogs must let one go before the next Open, because
 * the record and the single pointer to the dialog are shared.
 */
#include "editor/reminder_dialog.h"

#include "editor/date_control.h"
#include "editor/support/editor_fixture.h"
#include "editor/time_control.h"
#include "platform/fonts.h"
#include "platform/text_control.h"
#include "reminders/reminder_data.h"
#include "util/date_helpers.h"
#include "util/drawing_helpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstring>
#include <string>

namespace {

using editor_test::AlertAnswerer;
using editor_test::DateReminder;
using editor_test::Reminder;
using test_support::ProcessPending;
using test_support::WaitUntil;

// In the order of the rows from top to bottom. The layout test derives a button's position from
// its index here, and the expected states in TheRadioButtonsPostTheirCodes use the same indexes.
const char* const kRadios[] = {"Specific date", "Day of month", "Day of week", "Every weekday",
                               "Every day"};

// Rounds to the nearest pixel, halves away from zero: with a font height of 15 the second radio
// button belongs at 5 + 22.5 = 27.5, which gives 28.
int Px(double v) { return static_cast<int>(std::lround(v)); }

class ReminderDialogTest : public test_support::GuiTest {
public:  // the case tables below drive the dialog through these
    // The pointer is already null when a modal run has ended and the dialog destroyed itself, so
    // only a dialog that still exists is told to quit. Whatever Quit leaves in the event queue is
    // then run before the next test.
    void TearDown() override {
        if (dialog) dialog->Quit();
        ProcessPending();
    }
    // Builds the dialog on record and lets it handle the messages it posted itself.
    void Open(const REMINDER_DATA& data, const char* title = "Edit this reminder") {
        // The copy comes first because the dialog gets the address of record; data is often a
        // temporary that is gone once Open returns.
        record = data;
        dialog =
            new ReminderDialog(120, 80, title, &record, DIALOG_OK_BUTTON | DIALOG_CANCEL_BUTTON);
        ProcessPending();
    }
    // The label must match the button's text exactly. A miss is recorded as a test failure and
    // yields null.
    QRadioButton* Radio(const char* label) const {
        for (QRadioButton* radio : dialog->findChildren<QRadioButton*>())
            if (radio->text() == label) return radio;
        ADD_FAILURE() << "no radio button " << label;
        return nullptr;
    }
    // Clicks with the mouse instead of calling setChecked, so the button's own reaction is tested
    // too. That reaction is a posted message, so Enabled() is up to date only after the pending
    // events have run.
    void Choose(const char* label) {
        QTest::mouseClick(Radio(label), Qt::LeftButton);
        ProcessPending();
    }
    // The entry field for the reminder's text, not an alert: inside this class the name hides the
    // global MessageBox function that shows one.
    QLineEdit* MessageBox() const {
        return dialog->findChild<platform::TextControl*>()->TextView();
    }
    DateControl* Date() const { return dialog->findChild<DateControl*>(); }
    // Month, day and year, at indexes 0, 1 and 2. Line edits nested deeper inside the date control
    // are left out, so these indexes hold.
    QList<QLineEdit*> DateBoxes() const {
        return Date()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    }
    // Found by object name, because the dialog has several line edits and a search by type alone
    // would give whichever comes first.
    QLineEdit* DayOfMonth() const { return dialog->findChild<QLineEdit*>("DayOfMonthText"); }
    QComboBox* DayOfWeek() const { return dialog->findChild<QComboBox*>(); }
    TimeControl* Time() const { return dialog->findChild<TimeControl*>(); }
    QLineEdit* TimeBox() const { return Time()->findChild<QLineEdit*>(); }
    // Joins the labels of all checked buttons, so a broken exclusive group shows up in a
    // comparison: two checked buttons could give "Specific dateEvery day", and none gives an empty
    // string.
    std::string Checked() const {
        std::string checked;
        for (const char* label : kRadios)
            if (Radio(label)->isChecked()) checked += label;
        return checked;
    }
    // Enabled state of the date, day-of-month and day-of-week controls, as "DMW" / "-".
    std::string Enabled() const {
        std::string state;
        // The month box stands for the whole date control here; the day and year boxes are not
        // looked at.
        state += DateBoxes()[0]->isEnabled() ? 'D' : '-';
        state += DayOfMonth()->isEnabled() ? 'M' : '-';
        state += DayOfWeek()->isEnabled() ? 'W' : '-';
        return state;
    }
    // Runs OnOK; *alert gets the text of the messages it showed, if any.
    int32_t PressOk(QString* alert) {
        // Has to exist before OnOK is called, because an alert blocks inside that call until it is
        // answered. Two alerts would be joined as "first|second" and so fail a comparison with a
        // single text; no alert gives an empty string.
        AlertAnswerer answerer;
        const int32_t result = dialog->OnOK();
        *alert = answerer.texts.join("|");
        return result;
    }

    REMINDER_DATA record = {};
    // Becomes null by itself when the dialog is deleted, which TearDown and the wait after a modal
    // run rely on.
    QPointer<ReminderDialog> dialog;
};

TEST_F(ReminderDialogTest, LaysItsControlsOutFromTheFontHeight) {
    Open(Reminder(0, "", 0, 0), "Add a reminder");
    // The vertical positions below are multiples of the bold font's height, while W, the width of
    // a radio button, is measured in the font of the top view. Both are read at run time, so the
    // test holds for whatever fonts are installed.
    const double FH = GetFontHeight(platform::BoldFont());
    const QFontMetrics metrics = dialog->findChild<QWidget*>("top view")->fontMetrics();
    const double W = metrics.horizontalAdvance("Every weekday") + 20;

    EXPECT_EQ(dialog->windowTitle(), "Add a reminder");
    EXPECT_EQ(dialog->height(), Px(19 * FH) + 1);
    EXPECT_GE(dialog->width(), 251);
    // QRect::right() is the last column inside the rectangle. In a dialog 251 wide the last column
    // is 250, and 240 leaves columns 241 to 250 free, the same 10 pixels as on the left.
    const int right = dialog->width() - 11;  // 240 unless the box's controls need more
    EXPECT_EQ(dialog->geometry().topLeft(), QPoint(120, 80));

    auto* message = dialog->findChild<platform::TextControl*>();
    EXPECT_EQ(message->geometry().topLeft(), QPoint(10, 10));
    EXPECT_EQ(message->geometry().right(), right);
    EXPECT_EQ(message->findChild<QLabel*>()->text(), "Message");
    // The field starts where the label and two blanks end, measured as one string.
    EXPECT_EQ(MessageBox()->geometry().left(), metrics.horizontalAdvance("Message  "));

    auto* box = Radio("Specific date")->parentWidget();
    ASSERT_TRUE(qobject_cast<QFrame*>(box));
    EXPECT_EQ(box->geometry().topLeft(), QPoint(10, Px(10 + 2 * FH)));
    EXPECT_EQ(box->geometry().right(), right);
    EXPECT_EQ(box->geometry().bottom(), Px(10 + 11 * FH));
    for (int i = 0; i < 5; ++i) {
        QRadioButton* radio = Radio(kRadios[i]);
        EXPECT_EQ(radio->parentWidget(), box);
        // Relative to the box, with one and a half font heights from row to row: a font height of
        // 16 puts the five buttons at 5, 29, 53, 77 and 101.
        EXPECT_EQ(radio->geometry().topLeft(), QPoint(5, Px(5 + 1.5 * i * FH))) << kRadios[i];
        EXPECT_EQ(radio->width(), Px(W) + 1);
    }
    EXPECT_EQ(Date()->parentWidget(), box);
    EXPECT_EQ(Date()->pos(), QPoint(Px(10 + W), 5));
    EXPECT_TRUE(Date()->findChildren<QLabel*>().isEmpty());
    EXPECT_EQ(DayOfMonth()->geometry().left(), Px(10 + W));
    EXPECT_EQ(DayOfMonth()->geometry().right(), Px(2 * W - 40));
    EXPECT_EQ(DayOfWeek()->geometry().left(), Px(10 + W));
    EXPECT_EQ(DayOfWeek()->geometry().right(), Px(10 + 2 * W));
    EXPECT_EQ(Time()->parentWidget(), box->parentWidget());
    EXPECT_EQ(Time()->pos(), QPoint(10, Px(20 + 11 * FH)));
    EXPECT_EQ(Time()->findChild<QLabel*>()->text(), "Time");

    // Everything fits: rows of the box do not overlap, nothing runs into the buttons.
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    for (int i = 0; i + 1 < 5; ++i)
        EXPECT_LT(Radio(kRadios[i])->geometry().bottom(), Radio(kRadios[i + 1])->geometry().top());
    EXPECT_LE(Radio("Every day")->geometry().bottom(), box->height());
    auto* ok = dialog->findChild<QPushButton*>("Ok button");
    ASSERT_NE(ok, nullptr);
    EXPECT_LT(Time()->geometry().bottom(), ok->geometry().top());
    EXPECT_LE(Time()->geometry().right(), right);
    // The contents rectangle leaves out the frame's border, so the 5 pixels of room asked for
    // below lie inside the border.
    const int inside = qobject_cast<QFrame*>(box)->contentsRect().right();
    const int widest = std::max(Date()->geometry().right(), DayOfWeek()->geometry().right());
    EXPECT_LE(widest + 5, inside) << "the date and the day of week stay inside the box";
    // At the minimum width of 251 there may be room to spare, so the controls only have to fit. A
    // wider dialog must have grown for their sake, and then the gap has to be exactly 5 pixels.
    if (dialog->width() > 251) {
        EXPECT_EQ(widest + 5, inside) << "widened no more than needed";
    }
    auto* cancel = dialog->findChild<QPushButton*>("cancel button");
    EXPECT_EQ(cancel->geometry().right(), dialog->width() - 11);

    // The frequency box is tan inside, the dialog grey around it.
    const QImage shot = dialog->grab().toImage();
    // Eight pixels in from the box's lower right corner, clear of the controls. The second sample
    // is at the same height but 4 pixels left of the box, within the dialog's 10 pixel margin.
    const QPoint inBox = box->mapTo(dialog, QPoint(box->width() - 8, box->height() - 8));
    EXPECT_EQ(shot.pixelColor(inBox), QColor(196, 187, 164));
    EXPECT_EQ(shot.pixelColor(box->geometry().left() - 4, inBox.y()), QColor(216, 216, 216));
}

TEST_F(ReminderDialogTest, ANewReminderStartsOnTodaysDateAndTheCurrentTime) {
    Open(Reminder(0, "", 0, 0), "Add a reminder");
    EXPECT_EQ(MessageBox()->text(), "");
    EXPECT_EQ(Checked(), "Specific date");
    EXPECT_EQ(Enabled(), "D--");
    EXPECT_TRUE(MessageBox()->isEnabled());
    EXPECT_TRUE(TimeBox()->isEnabled());
    // Monday is preselected although the list begins with Sunday.
    EXPECT_EQ(DayOfWeek()->currentText(), "Mon");
    EXPECT_EQ(DayOfMonth()->text(), "");
    QStringList days;
    for (int i = 0; i < DayOfWeek()->count(); ++i) days << DayOfWeek()->itemText(i);
    EXPECT_EQ(days, QStringList({"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));

    int year, month, day;
    // The two functions hand out their values in different orders, year first here and month first
    // in the date control, so the ties below pair them by meaning.
    GetDate(&year, &month, &day);
    int32_t m, d, y;
    Date()->GetDate(&m, &d, &y);
    EXPECT_EQ(std::tie(m, d, y), std::tie(month, day, year));
    // Only validity is checked, because the clock may move on between the dialog reading it and
    // the test doing so.
    EXPECT_TRUE(Time()->IsValid());
    // The dialog has not been shown, so nothing has the keyboard yet; focusWidget() tells which
    // child will get it when the window becomes active.
    EXPECT_EQ(dialog->focusWidget(), MessageBox());
}

TEST_F(ReminderDialogTest, AnExistingReminderFillsTheControlsOfItsFrequency) {
    struct Case {
        REMINDER_DATA data;
        const char* checked;
        const char* enabled;
    } cases[] = {
        {DateReminder("Dentist", 3, 7, 2000, 21, 5), "Specific date", "D--"},
        {Reminder(FREQ_MONTHLY, "Rent", 21, 5, 15), "Day of month", "-M-"},
        {Reminder(FREQ_WEEKLY, "Bins", 21, 5, 5), "Day of week", "--W"},
        {Reminder(FREQ_DAILY, "Walk", 21, 5), "Every day", "---"},
        {Reminder(FREQ_WEEKDAYS, "Stand-up", 21, 5), "Every weekday", "---"},
        {Reminder(9, "Odd", 21, 5), "Specific date", "D--"},
    };
    // 21:05 must read "09:05 PM" in each case. Weekdays count from Sunday as 0, so repeat day 5 is
    // "Fri", and the other frequencies leave the box on "Mon". The odd frequency 9 comes up as a
    // specific date.
    for (const Case& c : cases) {
        Open(c.data);
        SCOPED_TRACE(c.data.Message);
        EXPECT_EQ(MessageBox()->text(), c.data.Message);
        EXPECT_EQ(Checked(), c.checked);
        EXPECT_EQ(Enabled(), c.enabled);
        EXPECT_EQ(TimeBox()->text(), "09:05 PM");
        if (c.data.Frequency == FREQ_DATE) {
            EXPECT_EQ(DateBoxes()[0]->text(), "03");
            EXPECT_EQ(DateBoxes()[1]->text(), "07");
            EXPECT_EQ(DateBoxes()[2]->text(), "2000");
        }
        if (c.data.Frequency == FREQ_MONTHLY) {
            EXPECT_EQ(DayOfMonth()->text(), "15");
        }
        EXPECT_EQ(DayOfWeek()->currentText(), c.data.Frequency == FREQ_WEEKLY ? "Fri" : "Mon");
        dialog->Quit();
        ProcessPending();
    }
}

TEST_F(ReminderDialogTest, EachFrequencyMessageEnablesItsControls) {
    Open(Reminder(0, "", 0, 0));
    struct Case {
        uint32_t what;
        const char* enabled;
    } cases[] = {{ReminderDialog::MSG_FREQ_MONTHLY, "-M-"},
                 {ReminderDialog::MSG_FREQ_WEEKLY, "--W"},
                 {ReminderDialog::MSG_FREQ_WEEKDAYS, "---"},
                 {ReminderDialog::MSG_FREQ_DATE, "D--"},
                 {ReminderDialog::MSG_FREQ_DAILY, "---"}};
    for (const Case& c : cases) {
        // Goes straight to the handler without touching a radio button, so this covers the
        // enabling alone. The result 1 means the message was handled.
        platform::Message message(c.what);
        EXPECT_EQ(dialog->HandleMessage(message), 1);
        EXPECT_EQ(Enabled(), c.enabled) << c.what;
    }
    DayOfMonth()->setText("12");
    // A code the dialog does not handle returns 0 and leaves the controls as the last case, daily,
    // set them.
    platform::Message other(1019);
    EXPECT_EQ(dialog->HandleMessage(other), 0);
    EXPECT_EQ(Enabled(), "---");
    EXPECT_EQ(DayOfMonth()->text(), "12") << "disabling keeps the contents";
}

TEST_F(ReminderDialogTest, TheRadioButtonsPostTheirCodes) {
    Open(Reminder(0, "", 0, 0));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    const char* enabled[] = {"D--", "-M-", "--W", "---", "---"};
    // Specific date is on from the start, so clicking it first would change nothing. Coming third,
    // after the day of week, it has to switch the controls back.
    for (int i : {1, 2, 0, 3, 4}) {
        Choose(kRadios[i]);
        EXPECT_EQ(Checked(), kRadios[i]);
        EXPECT_EQ(Enabled(), enabled[i]) << kRadios[i];
    }
}

TEST_F(ReminderDialogTest, OkChecksTheInputInOrder) {
    struct Case {
        const char* name;
        std::function<void(ReminderDialogTest&)> enter;
        const char* alert;
    } cases[] = {
        {"empty message",
         [](ReminderDialogTest& t) {
             t.MessageBox()->setText("");
             // The time is spoilt as well, yet only the message alert is expected: the message is
             // checked first and the first fault ends the checking.
             t.TimeBox()->setText("x");
         },
         "You must enter a reminder message!"},
        {"impossible date",
         [](ReminderDialogTest& t) {
             // Together with month 2 this makes February 30th, so each box holds a plausible
             // number and only the combination is wrong.
             t.DateBoxes()[1]->setText("30");
             t.DateBoxes()[0]->setText("2");
         },
         "You must enter a valid date!"},
        {"year beyond the record",
         [](ReminderDialogTest& t) { t.DateBoxes()[2]->setText("40000"); },
         "You must enter a valid date!"},
        {"letters in the year", [](ReminderDialogTest& t) { t.DateBoxes()[2]->setText("20x6"); },
         "You must enter a valid date!"},
        {"no year", [](ReminderDialogTest& t) { t.DateBoxes()[2]->setText(""); },
         "You must enter a valid date!"},
        {"year before 1900", [](ReminderDialogTest& t) { t.DateBoxes()[2]->setText("1899"); },
         "You must enter a valid date!"},
        {"day of month 0",
         [](ReminderDialogTest& t) {
             t.Choose("Day of month");
             t.DayOfMonth()->setText("0");
         },
         "You must enter a valid day of month!"},
        {"day of month 32",
         [](ReminderDialogTest& t) {
             t.Choose("Day of month");
             t.DayOfMonth()->setText("32");
         },
         "You must enter a valid day of month!"},
        {"no day of month",
         [](ReminderDialogTest& t) {
             t.Choose("Day of month");
             t.DayOfMonth()->setText("");
         },
         "You must enter a valid day of month!"},
        {"no day of week",
         [](ReminderDialogTest& t) {
             t.Choose("Day of week");
             // Index -1 clears the combo box's selection, a state the user cannot pick from the
             // list.
             t.DayOfWeek()->setCurrentIndex(-1);
         },
         "You must select a day of week!"},
        {"no frequency",
         [](ReminderDialogTest& t) {
             QRadioButton* on = t.Radio("Specific date");
             // Qt refuses to uncheck the checked button of an exclusive group, so exclusiveness is
             // lifted for the moment it takes to leave all five buttons off.
             on->setAutoExclusive(false);
             on->setChecked(false);
             on->setAutoExclusive(true);
         },
         "You must select a frequency!"},
        {"bad time",
         [](ReminderDialogTest& t) {
             t.Choose("Every day");
             t.TimeBox()->setText("25:00");
         },
         "You must enter a valid time of day!"},
        {"no time", [](ReminderDialogTest& t) { t.TimeBox()->setText(""); },
         "You must enter a valid time of day!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A valid record except for what the case spoils. Its date lies in the past, but the "no
        // time" case still expects the time alert alone, so OnOK must check the time before it
        // asks about a past date.
        Open(DateReminder("Keep", 3, 7, 2000, 9, 30));
        c.enter(*this);
        QString alert;
        EXPECT_EQ(PressOk(&alert), 0);
        EXPECT_EQ(alert, c.alert);
        dialog->Quit();
        ProcessPending();
    }
}

TEST_F(ReminderDialogTest, APastDateAsksWhetherToKeepAReminderThatWillNeverFire) {
    const char* question =
        "This date is in the past, so the reminder will never fire. Keep it anyway?";
    const struct {
        const char* year;
        bool yes;
        int32_t result;
        bool asked;
    } cases[] = {{"2000", true, 1, true}, {"2000", false, 0, true}, {"9999", false, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        Open(DateReminder("Keep", 3, 7, 2000, 9, 30));
        DateBoxes()[2]->setText(c.year);
        AlertAnswerer answerer;
        // The question's default button is No, so pressing the default declines and OnOK returns
        // 0; the other button keeps the reminder and returns 1. For the year 9999 nothing is asked
        // and the setting has no effect.
        answerer.pressDefault = !c.yes;
        EXPECT_EQ(dialog->OnOK(), c.result);
        EXPECT_EQ(answerer.texts, c.asked ? QStringList{question} : QStringList{});
        if (c.asked) {
            EXPECT_EQ(answerer.defaults, QStringList{"No"});
        }
        dialog->Quit();
        ProcessPending();
    }
}

TEST_F(ReminderDialogTest, OkWritesOnlyTheFieldsOfTheChosenFrequency) {
    REMINDER_DATA sentinel;
    // Marks every byte, so a field that OnOK leaves alone still reads 0x5A afterwards, or 0x5A5A
    // for the two-byte year. The fields set below are those the dialog needs in a sensible state
    // to open as a monthly reminder.
    std::memset(&sentinel, 0x5A, sizeof sentinel);
    std::strcpy(sentinel.Message, "old");
    sentinel.Frequency = FREQ_MONTHLY;
    sentinel.RepeatDay = 12;
    sentinel.Hour = 8;
    sentinel.Minute = 0;

    struct Case {
        const char* radio;
        std::function<void(ReminderDialogTest&)> enter;
        int frequency, repeatDay, day, month, year;
    } cases[] = {
        {"Every day", [](ReminderDialogTest&) {}, FREQ_DAILY, 12, 0x5A, 0x5A, 0x5A5A},
        {"Every weekday", [](ReminderDialogTest&) {}, FREQ_WEEKDAYS, 12, 0x5A, 0x5A, 0x5A5A},
        {"Day of month", [](ReminderDialogTest& t) { t.DayOfMonth()->setText(" 15th"); },
         FREQ_MONTHLY, 15, 0x5A, 0x5A, 0x5A5A},
        {"Day of month", [](ReminderDialogTest& t) { t.DayOfMonth()->setText("31"); }, FREQ_MONTHLY,
         31, 0x5A, 0x5A, 0x5A5A},
        {"Day of week", [](ReminderDialogTest& t) { t.DayOfWeek()->setCurrentText("Sat"); },
         FREQ_WEEKLY, 6, 0x5A, 0x5A, 0x5A5A},
        {"Specific date",
         [](ReminderDialogTest& t) {
             t.DayOfMonth()->setText("3");  // ignored: the date is on
             t.DateBoxes()[0]->setText("2");
             t.DateBoxes()[1]->setText("29");
             // A two-digit year, stored as 2000. February 29th exists in 2000 but not in 1900, so
             // reading "00" as 1900 would be rejected.
             t.DateBoxes()[2]->setText("00");
         },
         FREQ_DATE, 12, 29, 2, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        // Starts again from the full pattern, so what one case stored cannot hide a missing or
        // extra write in the next.
        Open(sentinel);
        Choose(c.radio);
        c.enter(*this);
        MessageBox()->setText("  ");
        TimeBox()->setText("7:15 pm");
        QString alert;
        // The date in 2000 brings up the question about past dates; the answerer accepts it, so
        // the result is still 1.
        ASSERT_EQ(PressOk(&alert), 1) << alert.toStdString();
        EXPECT_EQ(record.Frequency, c.frequency);
        EXPECT_STREQ(record.Message, "  ") << "blanks are a message";
        EXPECT_EQ(record.Hour, 19);
        EXPECT_EQ(record.Minute, 15);
        // Keeps 12 from the sentinel unless the frequency uses it: " 15th" is read as 15, and
        // "Sat" is stored as 6.
        EXPECT_EQ(record.RepeatDay, c.repeatDay);
        EXPECT_EQ(record.Day, c.day);
        EXPECT_EQ(record.Month, c.month);
        EXPECT_EQ(int{record.Year}, c.year);  // a copy: the packed field is unaligned
        // No control of the dialog stands for these two, so their pattern must survive every
        // frequency.
        EXPECT_EQ(record.Second, 0x5A);
        EXPECT_EQ(record.LastDayDone, 0x5A);
        dialog->Quit();
        ProcessPending();
    }
}

TEST_F(ReminderDialogTest, TheMessageBoxHoldsWhatTheRecordCanWithoutCuttingACharacter) {
    Open(Reminder(0, "", 0, 0));
    MessageBox()->setText(QString(200, QChar(0xE9)));  // "é", two bytes each
    // The limit is 127 bytes of UTF-8, not characters: 63 two-byte characters take 126, and a 64th
    // would need 128.
    EXPECT_EQ(MessageBox()->text(), QString(63, QChar(0xE9)));
    MessageBox()->setText(QString(127, 'a') + QChar(0xE9));
    // The 127 letters fill the field, so the two-byte character is dropped whole instead of
    // leaving half of it behind.
    EXPECT_EQ(MessageBox()->text(), QString(127, 'a'));
    MessageBox()->setText(QString(126, 'a'));
    MessageBox()->setFocus();
    // Puts the cursor at the end without selecting, so typing appends. With 126 bytes in use only
    // the "b" still fits.
    MessageBox()->end(false);
    QTest::keyClicks(MessageBox(), "bcd");
    EXPECT_EQ(MessageBox()->text(), QString(126, 'a') + "b");

    MessageBox()->setText(QString(100, 'x') + QString(30, QChar(0x20AC)));  // "€", three bytes
    Choose("Every day");
    QString alert;
    ASSERT_EQ(PressOk(&alert), 1);
    // After 100 letters 27 bytes are left, room for nine three-byte characters, which makes 127 in
    // all.
    EXPECT_EQ(std::strlen(record.Message), 100u + 3 * 9);
    EXPECT_EQ(QString::fromUtf8(record.Message), MessageBox()->text());
}

TEST_F(ReminderDialogTest, RunsModallyEnterAcceptsAndCancelAfterARejectionStoresNothing) {
    Open(Reminder(0, "", 0, 0), "Add a reminder");
    // Arranged beforehand because DoModal blocks; the steps run inside its event loop once the
    // window is up.
    editor_test::WhenWindowUp("Add a reminder", [this](QWidget*) {
        MessageBox()->setText("Stand-up");
        Choose("Every day");
        TimeBox()->setText("9:30 AM");
        QTest::keyClick(MessageBox(), Qt::Key_Return);
    });
    EXPECT_EQ(dialog->DoModal(), DIALOG_OK);
    EXPECT_EQ(record.Frequency, FREQ_DAILY);
    EXPECT_STREQ(record.Message, "Stand-up");
    EXPECT_EQ(record.Hour, 9);
    EXPECT_EQ(record.Minute, 30);
    // DoModal can return before the dialog is deleted. Waiting for that keeps the second Open from
    // replacing a pointer to a dialog that still exists.
    ASSERT_TRUE(WaitUntil([this] { return dialog.isNull(); })) << "the dialog destroys itself";

    Open(Reminder(0, "", 0, 0), "Add a reminder");
    // The callback runs when the rejected Ok has raised its alert and clicks Cancel on the dialog
    // itself, so the run must end as cancelled, with that one alert and no second one.
    AlertAnswerer answerer(
        [this](const QString&) { dialog->findChild<QPushButton*>("cancel button")->click(); });
    editor_test::WhenWindowUp("Add a reminder", [this](QWidget*) {
        dialog->findChild<QPushButton*>("Ok button")->click();  // with an empty message
    });
    EXPECT_EQ(dialog->DoModal(), DIALOG_CANCEL);
    EXPECT_EQ(answerer.texts, QStringList({"You must enter a reminder message!"}));
}

// A rejected input is told beside the dialog, leaving its Message box (and the rest of it)
// in sight.
TEST_F(ReminderDialogTest, AValidationMessageOpensBesideTheDialog) {
    Open(Reminder(0, "", 0, 0), "Add a reminder");
    // All three are in screen coordinates so they can be compared. A null alert rectangle also
    // means that no alert has been seen yet.
    QRect dialogFrame, messageBox, alert;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Skips ticks before the alert is on screen, when its position is not settled, and ticks
        // after it has been recorded.
        if (!box || !box->isVisible() || !alert.isNull()) return;
        alert = box->frameGeometry();
        box->buttons().first()->click();
    });
    // A repeating timer, since the alert appears inside the click on Ok below and only events can
    // reach it there.
    poll.start(10);
    editor_test::WhenWindowUp("Add a reminder", [&](QWidget*) {
        // Mid-screen, where a message box left to itself would come up.
        const QRect room = dialog->screen()->availableGeometry();
        dialog->move(room.center() - dialog->rect().center());
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        // Taken once the window is active, so the frame is in place, and before the click on Ok,
        // which does not return until the poll has answered the alert.
        dialogFrame = dialog->frameGeometry();
        messageBox = QRect(MessageBox()->mapToGlobal(QPoint(0, 0)), MessageBox()->size());
        dialog->findChild<QPushButton*>("Ok button")->click();  // with an empty message
        dialog->findChild<QPushButton*>("cancel button")->click();
    });
    EXPECT_EQ(dialog->DoModal(), DIALOG_CANCEL);
    ASSERT_FALSE(alert.isNull()) << "no message came up";
    // With the Message box inside the dialog's frame, an alert that stays clear of the frame
    // cannot cover it.
    EXPECT_TRUE(dialogFrame.contains(messageBox));
    EXPECT_FALSE(alert.intersects(dialogFrame));
}

}  // namespace
