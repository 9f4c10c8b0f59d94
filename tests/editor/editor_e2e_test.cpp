// The editor driven as a user drives it, by mouse and keyboard on the real widgets, and
// the reminders file read back afterwards with the store's own tool.
#include "editor/reminder_list_window.h"

#include "editor/date_control.h"
#include "editor/reminder_item.h"
#include "editor/support/editor_fixture.h"
#include "editor/time_control.h"
#include "platform/column_list_view.h"
#include "platform/text_control.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

namespace {

using editor_test::WhenWindowUp;
using test_support::ProcessPending;
using test_support::WaitUntil;

// Replaces the text of box by typing, as a user selecting all and typing over it.
void TypeInto(QLineEdit* box, const char* text) {
    // Ctrl+A selects the old text so that Delete empties the box before the typing starts. Without
    // these steps the new text would join the old, so "20" typed over "15" would not end as "20".
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// The label must match a radio button's whole text. On no match the test is marked failed and the
// dialog itself is returned instead of null, so the caller's mouse click still has a widget to go
// to.
QWidget* Labelled(QWidget* dialog, const char* label) {
    for (QRadioButton* radio : dialog->findChildren<QRadioButton*>())
        if (radio->text() == label) return radio;
    ADD_FAILURE() << "no radio button " << label;
    return dialog;
}

// The window and the store it works on. Rows are told apart by the message in the file, not by
// what is painted, so each check of the list is also a check that the row points at the right
// record.
class EditorEndToEndTest : public test_support::GuiTest {
protected:
    void TearDown() override {
        // The pointer becomes null by itself once the window is destroyed, so a test that has
        // closed the editor skips this call.
        if (editor) editor->Quit();
        ProcessPending();
    }
    platform::ColumnListView* List() const {
        return editor->findChild<platform::ColumnListView*>();
    }
    void Click(const char* label) {
        // The search takes in the children of the editor window only, and the first button with
        // exactly this text is clicked.
        for (QPushButton* button : editor->findChildren<QPushButton*>())
            if (button->text() == label) return QTest::mouseClick(button, Qt::LeftButton);
        ADD_FAILURE() << "no button " << label;
    }
    // Clicks the row showing message; double-clicks it when invoke is set.
    void ClickRow(const char* message, bool invoke = false) {
        // Rows are searched in their present order, so this works before and after a sort. The
        // click lands in the middle of the row's cell in column 1.
        for (int row = 0; row < List()->CountItems(); ++row) {
            if (RowMessage(row) != message) continue;
            const QPoint at = List()->visualRect(List()->model()->index(row, 1)).center();
            QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            // The double click follows a single one, as it does with a real mouse. The method then
            // returns at once, because the click may have changed the rows.
            if (invoke) QTest::mouseDClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            return;
        }
        ADD_FAILURE() << "no row " << message;
    }
    // The message a row shows, read back from the reminders file by its record number.
    QString RowMessage(int row) const {
        REMINDER_DATA record;
        // The record number belongs to the item and not to its place in the list, so it still
        // finds the right record once the rows are sorted. A failed read gives an empty string,
        // which matches no message used here.
        const long number = static_cast<ReminderItem*>(List()->ItemAt(row))->RecordNumber;
        return const_cast<editor_test::RemindersFile&>(file).Read(number, &record)
                   ? QString::fromUtf8(record.Message)
                   : QString();
    }
    QStringList Messages() const {
        QStringList messages;
        for (int row = 0; row < List()->CountItems(); ++row) messages << RowMessage(row);
        return messages;
    }
    // Runs command (which opens the dialog titled title) and lets fill work the dialog.
    void WithDialog(const char* title, const std::function<void(QWidget*)>& fill,
                    const std::function<void()>& command) {
        // The handler has to be registered before the command runs, since the dialog may hold up
        // the command until it is closed. The flag is set after fill returns, and the wait below
        // fails if no window with this title ever came up.
        bool filled = false;
        WhenWindowUp(title, [&](QWidget* dialog) {
            fill(dialog);
            filled = true;
        });
        command();
        ASSERT_TRUE(WaitUntil([&] { return filled; }));
        ProcessPending();
    }
    static void PressOk(QWidget* dialog) {
        // The button is found by its object name, not by the text it shows.
        QTest::mouseClick(dialog->findChild<QPushButton*>("Ok button"), Qt::LeftButton);
    }
    static QLineEdit* MessageBox(QWidget* dialog) {
        return dialog->findChild<platform::TextControl*>()->TextView();
    }
    // The tool runs as a process of its own, so it sees what has reached the file and nothing that
    // the editor merely holds in memory. It gets ten seconds, and a nonzero exit code fails the
    // test with the tool's error output.
    std::string ListedByTheTool() {
        QProcess tool;
        tool.start(TOCSINET_BINARY_DIR "/tocsinet-db",
                   {"list", QString::fromStdString(file.Path())});
        EXPECT_TRUE(tool.waitForFinished(10000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        return tool.readAllStandardOutput().toStdString();
    }

    editor_test::RemindersFile file;
    QPointer<ReminderListWindow> editor;
};

TEST_F(EditorEndToEndTest, AddEditSortAndDeleteReachTheRemindersFile) {
    editor = new ReminderListWindow("Tocsinet editor", file.Database(), "/nonexistent/Tocsinet.ini",
                                    "/nonexistent/help.html");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    EXPECT_EQ(List()->CountItems(), 0);

    WithDialog(
        "Add a reminder",
        [](QWidget* dialog) {
            QTest::keyClicks(MessageBox(dialog), "Stand-up");
            QTest::mouseClick(Labelled(dialog, "Every day"), Qt::LeftButton);
            // Typed in small letters here, the time is listed below as "9:30 AM"; likewise "08:00
            // AM" of the third reminder comes back as "8:00 AM".
            TypeInto(dialog->findChild<TimeControl*>()->findChild<QLineEdit*>(), "9:30 am");
            PressOk(dialog);
        },
        [this] { Click("Add"); });

    WithDialog(
        "Add a reminder",
        [](QWidget* dialog) {
            QTest::keyClicks(MessageBox(dialog), "Dentist");
            const auto date = dialog->findChild<DateControl*>()->findChildren<QLineEdit*>();
            // The three boxes come in the order month, day, year. The two digits 31 are taken as
            // 2031, as the listing below shows.
            TypeInto(date[0], "3");
            TypeInto(date[1], "7");
            TypeInto(date[2], "31");
            TypeInto(dialog->findChild<TimeControl*>()->findChild<QLineEdit*>(), "2:15 PM");
            QTest::keyClick(date[2], Qt::Key_Return);  // Enter is "Ok"
        },
        [this] { Click("Add"); });

    WithDialog(
        "Add a reminder",
        [](QWidget* dialog) {
            QTest::keyClicks(MessageBox(dialog), "Rent");
            QTest::mouseClick(Labelled(dialog, "Day of month"), Qt::LeftButton);
            ProcessPending();  // the radio button's message enables the day box
            TypeInto(dialog->findChild<QLineEdit*>("DayOfMonthText"), "15");
            TypeInto(dialog->findChild<TimeControl*>()->findChild<QLineEdit*>(), "08:00 AM");
            PressOk(dialog);
        },
        [this] { Click("Add"); });

    // A message is typed and then the dialog is cancelled: the list and the file must still hold
    // just the three earlier reminders.
    WithDialog(
        "Add a reminder",
        [](QWidget* dialog) {
            QTest::keyClicks(MessageBox(dialog), "Never");
            QTest::mouseClick(dialog->findChild<QPushButton*>("cancel button"), Qt::LeftButton);
        },
        [this] { Click("Add"); });
    // No sort has been asked for yet, so the rows stand in the order they were added.
    EXPECT_EQ(Messages(), QStringList({"Stand-up", "Dentist", "Rent"}));
    EXPECT_EQ(ListedByTheTool(),
              "0\t2\tStand-up\tEveryday\t9:30 AM\n"
              "1\t0\tDentist\tMar 7th, 2031\t2:15 PM\n"
              "2\t2\tRent\tEvery 15th\t8:00 AM\n")
        << "every add is in the file at once";

    QHeaderView* header = List()->header();
    // A click on the header of column 1 sorts by message. The point lies 20 pixels inside the
    // section, away from its edge, where a press would start a resize.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(1) + 20, header->height() / 2));
    EXPECT_EQ(Messages(), QStringList({"Dentist", "Rent", "Stand-up"}));

    WithDialog(
        "Edit this reminder",
        [](QWidget* dialog) {
            auto* day = dialog->findChild<QLineEdit*>("DayOfMonthText");
            // The dialog opens with the values of the stored record, here the 15 typed when "Rent"
            // was added.
            EXPECT_EQ(day->text(), "15");
            TypeInto(day, "20");
            PressOk(dialog);
        },
        [this] { ClickRow("Rent", true); });
    EXPECT_EQ(Messages(), QStringList({"Dentist", "Rent", "Stand-up"}))
        << "the edited row keeps its place";

    // This single click selects the row that the Delete key then acts on.
    ClickRow("Dentist");
    {
        // The answerer must exist before the key is pressed, because the alert waits for an
        // answer. The block ends its life right after the one question expected.
        editor_test::AlertAnswerer answerer;  // "Yes"
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
        QTest::keyClick(List(), Qt::Key_Delete);
        ASSERT_TRUE(WaitUntil([&] { return !answerer.texts.isEmpty(); }));
        ProcessPending();
        EXPECT_EQ(answerer.texts, QStringList{"Delete 1 reminder?"});
    }
    EXPECT_EQ(Messages(), QStringList({"Rent", "Stand-up"}));

    editor->close();
    // Closing also destroys the window, which shows as the pointer turning null. The file is
    // listed only after that.
    ASSERT_TRUE(WaitUntil([this] { return editor.isNull(); }));
    // Record 1 is gone while 0 and 2 keep their numbers, so a deletion does not renumber the rest.
    // The tool lists by record number, untouched by the sort in the window.
    EXPECT_EQ(ListedByTheTool(),
              "0\t2\tStand-up\tEveryday\t9:30 AM\n"
              "2\t2\tRent\tEvery 20th\t8:00 AM\n");
}

}  // namespace
