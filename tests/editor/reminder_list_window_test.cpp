/*
 * Drives the reminder list window as a user would and checks rows, alerts and stored records
 * afterwards. A typical test adds records, opens a recording editor on them, triggers a command by
 * click, key or posted message, then compares the list with the file. Commands may block in a
 * modal dialog or alert, so whatever answers it has to be set up before the command is sent. The
 * editor works on a database it is handed by pointer, so it must be quit while that database still
 * exists.
 */
#include "editor/reminder_list_window.h"

#include "editor/reminder_dialog.h"
#include "editor/reminder_item.h"
#include "editor/support/editor_fixture.h"
#include "editor/time_control.h"
#include "platform/column_list_view.h"
#include "platform/fonts.h"
#include "platform/system_colors.h"
#include "platform/text_control.h"
#include "support/read_only_files.h"
#include "util/drawing_helpers.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using editor_test::AlertAnswerer;
using editor_test::DateReminder;
using editor_test::Reminder;
using editor_test::WhenWindowUp;
using test_support::ProcessPending;
using test_support::WaitUntil;

const char* const kTitle = "Tocsinet editor";

// The editor, recording every message it receives before handling it (or not).
class RecordingEditor : public ReminderListWindow {
public:
    RecordingEditor(DATABASE* database, bool handle)
        : ReminderListWindow(kTitle, database, "/nonexistent/Tocsinet.ini",
                             "/nonexistent/help.html"),
          handle_(handle) {}
    // The message is recorded first, so its code is in whats even while the handler is still
    // waiting in a dialog. With handle_ false it goes no further, and a test can check which codes
    // arrive without any command running.
    void MessageReceived(platform::Message& message) override {
        whats.push_back(message.what);
        if (handle_) ReminderListWindow::MessageReceived(message);
    }
    std::vector<uint32_t> whats;

private:
    bool handle_;
};

class ReminderListWindowTest : public test_support::GuiTest {
protected:
    void TearDown() override {
        // The QPointer turns null when the window is destroyed, so an editor that a test has
        // already finished with is skipped. Pending events run here, while the file member and its
        // database still exist.
        if (editor) editor->Quit();
        ProcessPending();
    }
    // Add the records a test wants listed before calling this. A failed ASSERT leaves this helper
    // but not the test that called it.
    void Open(bool handle = true) {
        editor = new RecordingEditor(file.Database(), handle);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    }
    platform::ColumnListView* List() const {
        return editor->findChild<platform::ColumnListView*>();
    }
    // The cast is unchecked: i must be an existing row, and the list must hold nothing but
    // ReminderItem rows.
    ReminderItem* Row(int i) const { return static_cast<ReminderItem*>(List()->ItemAt(i)); }
    QPushButton* Button(const char* label) const {
        for (QPushButton* button : editor->findChildren<QPushButton*>())
            if (button->text() == label) return button;
        // ASSERT macros need a function returning void, so a missing label is reported with
        // ADD_FAILURE and a null result.
        ADD_FAILURE() << "no button " << label;
        return nullptr;
    }
    // Gives record numbers in display order, so one comparison checks count, identity and order:
    // {0, 1, 3} means three rows, with record 2 not listed.
    std::vector<int> Numbers() const {
        std::vector<int> numbers;
        for (int i = 0; i < List()->CountItems(); ++i) numbers.push_back(Row(i)->RecordNumber);
        return numbers;
    }
    // True when row i shows these three texts.
    bool Shows(int i, const char* message, const char* frequency, const char* time) const {
        // A throwaway item carries the expected texts and is compared by columns 1 to 3, where 0
        // means equal. Its record number 0 plays no part in the result, and the icon in column 0
        // is left to IconOf.
        ReminderItem expected(nullptr, 0, message, frequency, time);
        for (int key = 1; key <= 3; ++key)
            if (ReminderItem::MyCompare(Row(i), &expected, key) != 0) return false;
        return true;
    }
    // Which icon row i shows: 0 green, 1 red, 2 blue, 3 orange (missed), -1 none of them.
    // Read left of the middle, beside the missed icon's exclamation mark.
    int IconOf(int i) const {
        // Reads what was really painted. The pixel is taken 7 right and 9 down from the cell's
        // corner, so a cell at (0, 20) is sampled at (7, 29). Cell positions are logical and image
        // pixels are physical, so this counts on a device pixel ratio of 1.
        const QImage image = List()->viewport()->grab().toImage();
        const QRect cell = List()->visualRect(List()->model()->index(i, 0));
        const QRgb fill = image.pixel(cell.left() + 2 + 5, cell.top() + 2 + 7);
        // The position in this array is the result: a pixel equal to entry 228 of the colour table
        // returns 1. The match is exact, so a blended edge pixel would give -1.
        const int indices[] = {56, 228, 95, 222};
        for (int k = 0; k < 4; ++k)
            if (fill == platform::SystemColorTable()[indices[k]]) return k;
        return -1;
    }
    // Replaces the selection; an empty list just clears it. The order of the arguments has no
    // effect on the selected set, and the current index is not moved, which lets the edit test see
    // the editor move it.
    void Select(std::initializer_list<int> rows) {
        List()->selectionModel()->clearSelection();
        for (int row : rows)
            List()->selectionModel()->select(
                List()->model()->index(row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Posts what and waits until the editor has handled it (dialogs it opens included).
    void Post(uint32_t what) {
        const size_t before = editor->whats.size();
        editor->PostMessage(platform::Message(what));
        // The count grows before the handler runs, yet the wait covers the whole handling: the
        // handler runs inside the wait's own event processing, so the condition is not looked at
        // again until any modal dialog has closed and the handler has returned.
        ASSERT_TRUE(WaitUntil([&] { return editor->whats.size() > before; }));
        ProcessPending();
    }
    REMINDER_DATA Stored(long number) {
        REMINDER_DATA record;
        // Clears padding too, so that two results can be compared byte for byte with memcmp, as
        // the edit test does.
        std::memset(&record, 0, sizeof record);
        EXPECT_TRUE(file.Read(number, &record)) << "record " << number;
        return record;
    }

    editor_test::RemindersFile file;
    QPointer<RecordingEditor> editor;
};

// Fills the dialog with title when it comes up, then presses "Ok" (or "Cancel").
void WhenDialogUp(const char* title, std::function<void(QWidget*)> fill, bool ok = true) {
    // Returns at once; the callback runs later from the event loop, so call this before the Post
    // that opens the dialog. Variables that fill captures by reference must live until then. The
    // buttons are looked up by object name, not by label.
    WhenWindowUp(title, [fill, ok](QWidget* dialog) {
        fill(dialog);
        dialog->findChild<QPushButton*>(ok ? "Ok button" : "cancel button")->click();
    });
}

QLineEdit* MessageOf(QWidget* dialog) {
    return dialog->findChild<platform::TextControl*>()->TextView();
}

void ChooseIn(QWidget* dialog, const char* radio) {
    // Uses click() so that the dialog reacts as it would to a user's press. If no radio button has
    // this text, nothing changes and no failure is reported here.
    for (QRadioButton* button : dialog->findChildren<QRadioButton*>())
        if (button->text() == radio) button->click();
}

TEST_F(ReminderListWindowTest, TheWindowItsListAndItsButtons) {
    Open();
    EXPECT_EQ(editor->windowTitle(), kTitle);
    // As wide as ever, tall enough for twelve rows, centred.
    EXPECT_EQ(editor->width(), 421);
    // The height is read rather than fixed because it follows the font's row height. Half of 421
    // in whole numbers is 210, hence the offset from the screen's centre.
    const int h = editor->height();
    const QPointF c = GetScreenCenter();
    EXPECT_EQ(editor->geometry().topLeft(), QPoint(int(c.x()) - 210, int(c.y()) - h / 2));
    EXPECT_EQ(editor->minimumSize(), QSize(400, 175));
    EXPECT_EQ(editor->maximumSize(), QSize(800, 600));
    EXPECT_FALSE(editor->windowFlags() & Qt::WindowMaximizeButtonHint) << "not zoomable";
    EXPECT_TRUE(editor->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(editor->palette().color(QPalette::Window), QColor(216, 216, 216));

    platform::ColumnListView* list = List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->geometry(), QRect(0, 0, 421, h - 50));
    // A row takes the font height plus 2, but at least 20 pixels, so the viewport must be at least
    // 240 high.
    const int rowHeight = std::max(20, QFontMetrics(list->font()).height() + 2);
    EXPECT_GE(list->viewport()->height(), 12 * rowHeight) << "room for twelve rows";
    EXPECT_EQ(list->palette().color(QPalette::Base), QColor(240, 240, 240));
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(list->font().family(), platform::FixedFont().family());
    EXPECT_EQ(list->header()->font().family(), platform::PlainFont().family());
    QHeaderView* header = list->header();
    const char* titles[] = {"", "Reminder", "What day?", "Time"};
    // The widths add up to 400, the window's minimum width.
    const int widths[] = {20, 190, 120, 70};
    ASSERT_EQ(header->count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list->model()->headerData(i, Qt::Horizontal).toString(), titles[i]);
        EXPECT_EQ(header->sectionSize(i), widths[i]);
        EXPECT_EQ(header->sectionResizeMode(i),
                  i == 0 ? QHeaderView::Fixed : QHeaderView::Interactive);
    }

    const char* labels[] = {"Add", "Edit", "Delete", "Print", "Options", "Help"};
    QList<QPushButton*> buttons = editor->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 6);
    for (int i = 0; i < 6; ++i) {
        QPushButton* button = Button(labels[i]);
        // A QRect built from two corners includes both, so each button is 61 wide and 31 high. The
        // last one ends at x = 70 + 65 * 5 = 395, which still fits the minimum width of 400.
        EXPECT_EQ(button->geometry(),
                  QRect(QPoint(10 + 65 * i, h - 41), QPoint(70 + 65 * i, h - 11)))
            << labels[i];
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
    }

    // The list takes the new width and leaves 50 pixels below it: 400 - 50 = 350. Buttons keep
    // their x and follow the bottom edge, so "Help" sits at 10 + 65 * 5 = 335 and 400 - 41 = 359.
    editor->resize(700, 400);
    ProcessPending();
    EXPECT_EQ(list->geometry(), QRect(0, 0, 700, 350));
    EXPECT_EQ(Button("Help")->geometry().topLeft(), QPoint(335, 359));
    editor->resize(100, 100);
    EXPECT_EQ(editor->size(), QSize(400, 175));
    editor->resize(2000, 2000);
    EXPECT_EQ(editor->size(), QSize(800, 600));
}

TEST_F(ReminderListWindowTest, ButtonsDoubleClickAndEnterPostTheirCodes) {
    file.Add(Reminder(FREQ_DAILY, "Walk", 7, 0));
    // Messages are recorded but not handled, so no dialog interrupts the run of clicks.
    Open(false);
    for (const char* label : {"Add", "Edit", "Delete", "Print", "Options", "Help"})
        QTest::mouseClick(Button(label), Qt::LeftButton);
    const QRect row = List()->visualRect(List()->model()->index(0, 1));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QTest::keyClick(List(), Qt::Key_Return);
    // Six buttons, the double click and Return make eight; the plain click on the row posts
    // nothing. The codes follow the order of the buttons, in which "Delete" (1004) comes before
    // "Print" (1003).
    ASSERT_TRUE(WaitUntil([&] { return editor->whats.size() == 8; }));
    EXPECT_EQ(editor->whats,
              (std::vector<uint32_t>{1001, 1002, 1004, 1003, 1005, 1006, 1000, 1000}));

    // Return and Enter press the button that has the focus.
    editor->whats.clear();
    // Keyboard focus needs an active window, so activation is awaited before the buttons are given
    // focus in turn.
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    for (const char* label : {"Add", "Edit", "Delete", "Print", "Options", "Help"}) {
        Button(label)->setFocus();
        QTest::keyClick(Button(label), Qt::Key_Return);
    }
    Button("Add")->setFocus();
    // Key_Enter is the keypad key, distinct from Key_Return. It adds a second 1001 after the six
    // codes from Return.
    QTest::keyClick(Button("Add"), Qt::Key_Enter);
    ASSERT_TRUE(WaitUntil([&] { return editor->whats.size() == 7; }));
    EXPECT_EQ(editor->whats, (std::vector<uint32_t>{1001, 1002, 1004, 1003, 1005, 1006, 1001}));
}

TEST_F(ReminderListWindowTest, ListsTheLiveRecordsInRecordOrderWithTheirIcons) {
    file.Add(DateReminder("Dentist", 3, 7, 2000, 9, 30));
    // Both dated reminders lie in the past. This one is given a further last argument, 7, and
    // shows red, while "Dentist" without it shows as missed.
    file.Add(DateReminder("Fired", 1, 2, 2001, 12, 0, 7));
    const long gone = file.Add(Reminder(FREQ_DAILY, "Gone", 1, 0));
    // Hour 0 and minute 5 appear as "12:05 AM", and day 22 as "Every 22nd". Deleting the record
    // before it does not renumber it: it stays number 3.
    file.Add(Reminder(FREQ_MONTHLY, "Rent", 0, 5, 22));
    file.Database()->Delete(gone);
    Open();
    EXPECT_EQ(Numbers(), (std::vector<int>{0, 1, 3}));
    EXPECT_TRUE(Shows(0, "Dentist", "Mar 7th, 2000", "9:30 AM"));
    EXPECT_TRUE(Shows(1, "Fired", "Jan 2nd, 2001", "12:00 PM"));
    EXPECT_TRUE(Shows(2, "Rent", "Every 22nd", "12:05 AM"));
    EXPECT_EQ(IconOf(0), 3) << "its day passed without firing: missed";
    EXPECT_EQ(IconOf(1), 1);
    EXPECT_EQ(IconOf(2), 2);

    editor->ClearList();
    EXPECT_EQ(List()->CountItems(), 0);
    // The 0 returned is not a row count, since three rows are back afterwards.
    EXPECT_EQ(editor->FillList(), 0);
    EXPECT_EQ(Numbers(), (std::vector<int>{0, 1, 3}));
}

TEST_F(ReminderListWindowTest, RowsStayInRecordOrderUntilAHeaderIsClicked) {
    // In record order the rows read "1:00 PM", "9:00 AM", "10:00 AM" and "12:00 AM", so text order
    // and time order differ.
    for (int hour : {13, 9, 10, 0}) file.Add(Reminder(FREQ_DAILY, "r", hour, 0));
    Open();
    EXPECT_EQ(Numbers(), (std::vector<int>{0, 1, 2, 3}));
    QHeaderView* header = List()->header();
    // Ten pixels into the section keeps the click off the border, where it would start a resize
    // instead of a sort.
    const QPoint time(header->sectionViewportPosition(3) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, time);
    // "10:00 AM", "12:00 AM", "1:00 PM", "9:00 AM": by text, not by time of day.
    EXPECT_EQ(Numbers(), (std::vector<int>{2, 3, 0, 1}));
    // A second click on the same header reverses the order.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, time);
    EXPECT_EQ(Numbers(), (std::vector<int>{1, 0, 3, 2}));
}

TEST_F(ReminderListWindowTest, EditAndDeleteNeedASelection) {
    Open();
    struct Case {
        uint32_t what;
        const char* alert;
    } cases[] = {
        {ReminderListWindow::MSG_REMINDER_EDIT, "You must select a reminder to edit!"},
        {ReminderListWindow::MSG_LIST_INVOKED, "You must select a reminder to edit!"},
        {ReminderListWindow::MSG_REMINDER_DELETE, "You must select a reminder to delete!"}};
    for (const Case& c : cases) {
        // A fresh answerer for each case starts with empty texts, so the comparison also proves
        // that exactly one alert came. It must exist before Post, which returns only once the
        // alert is answered.
        AlertAnswerer answerer;
        Post(c.what);
        EXPECT_EQ(answerer.texts, QStringList({c.alert}));
    }
}

TEST_F(ReminderListWindowTest, AddAppendsTheRecordAndItsRowLastEvenWhenSorted) {
    file.Add(Reminder(FREQ_DAILY, "Zebra", 7, 0));
    file.Add(Reminder(FREQ_DAILY, "Apple", 8, 0));
    Open();
    QHeaderView* header = List()->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
    // Sorted by text, "Apple" (record 1) comes before "Zebra" (record 0).
    EXPECT_EQ(Numbers(), (std::vector<int>{1, 0}));
    EXPECT_TRUE(header->isSortIndicatorShown());

    QPoint dialogCorner;
    WhenDialogUp("Add a reminder", [&](QWidget* dialog) {
        dialogCorner = dialog->geometry().topLeft();
        MessageOf(dialog)->setText("Middle");
        ChooseIn(dialog, "Day of week");
        dialog->findChild<QComboBox*>()->setCurrentText("Wed");
        dialog->findChild<TimeControl*>()->SetTime(18, 45);
    });
    Post(ReminderListWindow::MSG_REMINDER_ADD);
    EXPECT_EQ(dialogCorner, editor->geometry().topLeft() + QPoint(50, 50));
    // The new record gets number 2 and its row goes to the end, although "Middle" belongs between
    // the other two by text.
    EXPECT_EQ(Numbers(), (std::vector<int>{1, 0, 2}));
    EXPECT_TRUE(Shows(2, "Middle", "Wednesdays", "6:45 PM"));
    EXPECT_FALSE(header->isSortIndicatorShown()) << "\"Middle\" after \"Zebra\" breaks the order";
    const REMINDER_DATA stored = Stored(2);
    EXPECT_EQ(stored.Frequency, FREQ_WEEKLY);
    EXPECT_STREQ(stored.Message, "Middle");
    EXPECT_EQ(stored.RepeatDay, 3);
    EXPECT_EQ(stored.Hour, 18);
    EXPECT_EQ(stored.Minute, 45);
    // One sum covers five fields that a weekly reminder made in this dialog does not set.
    EXPECT_EQ(stored.Day + stored.Month + stored.Year + stored.Second + stored.LastDayDone, 0)
        << "a new reminder starts from zeros";

    WhenDialogUp(
        "Add a reminder", [](QWidget* dialog) { MessageOf(dialog)->setText("Nope"); }, false);
    // After Cancel, the rows and the active records must both still be three: the two added at the
    // start plus "Middle".
    Post(ReminderListWindow::MSG_REMINDER_ADD);
    EXPECT_EQ(List()->CountItems(), 3);
    EXPECT_EQ(file.Database()->GetNumberOfActiveRecords(), 3);
}

TEST_F(ReminderListWindowTest, EditRewritesTheFirstSelectedRecordInPlaceAndArmsItAgain) {
    file.Add(Reminder(FREQ_DAILY, "One", 7, 0));
    file.Add(DateReminder("Fired", 3, 7, 2000, 9, 30, 7));
    file.Add(Reminder(FREQ_DAILY, "Three", 7, 0));
    Open();
    EXPECT_EQ(IconOf(1), 1);
    // Row 2 is named first on purpose: the editor must still pick row 1, the topmost selected one.
    Select({2, 1});

    QString shown;
    WhenDialogUp("Edit this reminder", [&](QWidget* dialog) { shown = MessageOf(dialog)->text(); });
    {
        AlertAnswerer answerer;  // keeps the past date: "Yes"
        Post(ReminderListWindow::MSG_REMINDER_EDIT);
        EXPECT_EQ(answerer.texts.size(), 1);
    }
    EXPECT_EQ(shown, "Fired") << "the first selected row in list order";
    EXPECT_EQ(Numbers(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(CountSelectedItems(List()), 2) << "the selection is as it was";
    EXPECT_EQ(List()->CurrentSelection(0), 1);
    EXPECT_EQ(List()->CurrentSelection(1), 2);
    // Select does not set the current index, so the editor itself must have put it on row 1.
    EXPECT_EQ(List()->currentIndex().row(), 1) << "the edited row is the current one";
    EXPECT_EQ(IconOf(1), 3) << "edited and confirmed, the fired reminder is armed again; its day "
                               "is past, so it shows as missed";
    EXPECT_EQ(Stored(1).LastDayDone, 0);
    EXPECT_EQ(int{Stored(1).Year}, 2000);

    // No answerer is needed this time: a weekday reminder has no past date to confirm. The time is
    // left alone, so the row keeps 9:30 AM.
    WhenDialogUp("Edit this reminder", [](QWidget* dialog) {
        MessageOf(dialog)->setText("Renamed");
        ChooseIn(dialog, "Every weekday");
    });
    Select({1});
    Post(ReminderListWindow::MSG_LIST_INVOKED);
    EXPECT_TRUE(Shows(1, "Renamed", "Weekdays", "9:30 AM"));
    EXPECT_EQ(Numbers(), (std::vector<int>{0, 1, 2}));
    EXPECT_STREQ(Stored(1).Message, "Renamed");
    EXPECT_EQ(Stored(1).Frequency, FREQ_WEEKDAYS);
    // The neighbouring records show that the write landed on record 1 alone.
    EXPECT_STREQ(Stored(0).Message, "One");
    EXPECT_STREQ(Stored(2).Message, "Three");

    REMINDER_DATA before = Stored(1);
    WhenDialogUp(
        "Edit this reminder", [](QWidget* dialog) { MessageOf(dialog)->setText("Dropped"); },
        false);
    Select({1});
    Post(ReminderListWindow::MSG_REMINDER_EDIT);
    REMINDER_DATA after = Stored(1);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "Cancel writes nothing";
    EXPECT_TRUE(Shows(1, "Renamed", "Weekdays", "9:30 AM"));
}

// The record behind a row went away (the file changed behind the editor): the edit must
// not write over whatever record the store touched last.
TEST_F(ReminderListWindowTest, EditOfAVanishedRecordTellsTheUserAndReadsTheListAgain) {
    file.Add(Reminder(FREQ_DAILY, "Keep", 7, 0));
    file.Add(Reminder(FREQ_DAILY, "Vanishes", 8, 0));
    file.Add(Reminder(FREQ_DAILY, "Other", 9, 0));
    Open();
    // Deleting straight through the database leaves the open list as it was, so row 1 now points
    // at a record that is gone.
    file.Database()->Delete(1);
    REMINDER_DATA other;
    file.Read(2, &other);  // the store's current record is now another one
    Select({1});

    bool dialogCame = false;
    // A timer of its own is used because WhenDialogUp would fail the test when no dialog appears,
    // which is the expected outcome here.
    QTimer cancelAnyDialog;  // should a dialog come, it is cancelled so the test goes on
    QObject::connect(&cancelAnyDialog, &QTimer::timeout, [&] {
        if (platform::Window* dialog = platform::Window::FindByTitle("Edit this reminder")) {
            dialogCame = true;
            dialog->findChild<QPushButton*>("Ok button")->click();
        }
    });
    cancelAnyDialog.start(10);
    AlertAnswerer answerer;
    Post(ReminderListWindow::MSG_REMINDER_EDIT);
    EXPECT_FALSE(dialogCame);
    EXPECT_EQ(answerer.texts, QStringList({"This reminder is no longer in the reminders file. "
                                           "The list now shows the reminders the file holds."}));
    EXPECT_EQ(Numbers(), (std::vector<int>{0, 2}));
    // Record 2 was the last one read, so it is the one a misplaced write would have hit.
    EXPECT_STREQ(Stored(2).Message, "Other");
    EXPECT_EQ(Stored(2).Hour, 9);
}

TEST_F(ReminderListWindowTest, DeleteAsksFirstAndTheDeleteKeyDoesTheSame) {
    const struct {
        bool key;  // the Delete key on the list, else the button
        bool yes;  // the answer, else the default ("No")
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    long base = 0;  // each case adds four records after those of the cases before
    for (const auto& c : cases) {
        for (const char* m : {"a", "b", "c", "d"}) file.Add(Reminder(FREQ_DAILY, m, 7, 0));
        Open();
        Select({3, 0, 2});
        AlertAnswerer answerer;
        // Refusing means pressing the default button, "No"; agreeing means pressing the first
        // button.
        answerer.pressDefault = !c.yes;
        if (c.key) {
            List()->setFocus();
            QTest::keyClick(List(), Qt::Key_Delete);
        } else {
            QTest::mouseClick(Button("Delete"), Qt::LeftButton);
        }
        ASSERT_TRUE(WaitUntil([&] { return !answerer.texts.isEmpty(); })) << c.key;
        ProcessPending();
        EXPECT_EQ(answerer.texts, QStringList{"Delete 3 reminders?"});
        EXPECT_EQ(answerer.defaults, QStringList{"No"});
        const int b = static_cast<int>(base);
        // Rows 0, 2 and 3 are selected, so a "Yes" leaves row 1. In the third round base is 8:
        // record 9 stays while 8, 10 and 11 can no longer be read.
        const std::vector<int> left =
            c.yes ? std::vector<int>{b + 1} : std::vector<int>{b, b + 1, b + 2, b + 3};
        EXPECT_EQ(Numbers(), left);
        REMINDER_DATA record;
        for (long n : {base, base + 2, base + 3}) EXPECT_EQ(file.Read(n, &record), !c.yes) << n;
        EXPECT_TRUE(file.Read(base + 1, &record));
        editor->Quit();
        ProcessPending();
        // Clears what is left of this round, so the next window lists just its own four records.
        // Numbers are not reused, which is why base moves on by four even after deletions.
        for (long n = base; n < base + 4; ++n) file.Database()->Delete(n);
        base += 4;
    }
}

TEST_F(ReminderListWindowTest, OneReminderIsAskedAboutInTheSingular) {
    file.Add(Reminder(FREQ_DAILY, "a", 7, 0));
    Open();
    Select({0});
    AlertAnswerer answerer;
    // The answerer presses the first button by default, so the question is agreed to and the row
    // goes.
    Post(ReminderListWindow::MSG_REMINDER_DELETE);
    EXPECT_EQ(answerer.texts, QStringList{"Delete 1 reminder?"});
    EXPECT_EQ(List()->CountItems(), 0);
}

TEST_F(ReminderListWindowTest, AMissingRemindersFileIsReportedBeforeTheAddDialogOpens) {
    DATABASE missing("/nonexistent/Tocsinet.db");
    // Open() would use the fixture's own database, so the editor is created directly on the
    // missing one.
    editor = new RecordingEditor(&missing, true);
    EXPECT_EQ(List()->CountItems(), 0);
    bool dialogCame = false;
    // The callback runs while the alert's modal loop has not yet returned, so an Add dialog opened
    // before the alert would still be found.
    AlertAnswerer answerer([&](const QString&) {
        dialogCame = platform::Window::FindByTitle("Add a reminder") != nullptr;
    });
    Post(ReminderListWindow::MSG_REMINDER_ADD);
    ASSERT_EQ(answerer.texts.size(), 1);
    EXPECT_TRUE(answerer.texts[0].startsWith("The reminders file could not be changed"))
        << answerer.texts[0].toStdString();
    EXPECT_FALSE(dialogCame);
    EXPECT_EQ(List()->CountItems(), 0);
    // The database is local and is destroyed before TearDown runs, so the editor has to be gone
    // before this test ends.
    editor->Quit();
    ProcessPending();
}

// Reads in binary mode, so no line ending is translated. An empty file and one that cannot be
// opened both give an empty string.
std::string Bytes(const std::string& path) {
    std::ostringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return bytes.str();
}

// A read-only file is listed; Add, Edit and Delete are refused with the store's message
// before a dialog or a question comes, and every row and record stays.
TEST_F(ReminderListWindowTest, AReadOnlyFileIsListedAndEveryChangeIsRefusedWithTheStoresMessage) {
    for (const char* m : {"a", "b", "c"}) file.Add(Reminder(FREQ_DAILY, m, 7, 0));
    const std::string before = Bytes(file.Path());
    // Must be in place before the reader opens the file. Being declared first, it also outlasts
    // the reader.
    const SCOPED_FILE_OPS readOnly(&ReadOnlyFileOps);
    DATABASE reader(file.Path().c_str());
    ASSERT_EQ(reader.IsReadOnly(), 1);
    editor = new RecordingEditor(&reader, true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    EXPECT_EQ(Numbers(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(Shows(1, "b", "Everyday", "7:00 AM"));

    const struct {
        uint32_t what;
        std::initializer_list<int> selected;
        const char* dialog;  // the window the command would open
    } commands[] = {{ReminderListWindow::MSG_REMINDER_ADD, {}, "Add a reminder"},
                    {ReminderListWindow::MSG_REMINDER_EDIT, {1}, "Edit this reminder"},
                    {ReminderListWindow::MSG_REMINDER_DELETE, {0, 2}, nullptr}};
    for (const auto& command : commands) {
        SCOPED_TRACE(command.what);
        Select(command.selected);
        bool dialogCame = false;
        AlertAnswerer answerer([&](const QString&) {
            // Delete has no dialog title to look for; had its question come up, the comparison of
            // texts would show it.
            dialogCame = command.dialog && platform::Window::FindByTitle(command.dialog) != nullptr;
        });
        Post(command.what);
        EXPECT_EQ(answerer.texts,
                  QStringList{
                      "The reminders file could not be changed: Write error - file is read-only."});
        EXPECT_FALSE(dialogCame);
        EXPECT_EQ(Numbers(), (std::vector<int>{0, 1, 2}));
    }
    // The editor must let go of the local reader before it is destroyed, and the bytes are
    // compared after that, so a write made on closing would show as well.
    editor->Quit();
    ProcessPending();
    EXPECT_EQ(Bytes(file.Path()), before);
}

}  // namespace
