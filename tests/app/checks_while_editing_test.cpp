// The tray's checks go on while the editor is open, minimised or not: a due reminder fires,
// the editor's rows show the new state, and neither the selection, the scroll position nor
// an open dialog is disturbed; an edit saved after the firing wins.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <ctime>
#include <functional>
#include <memory>

#include "app/support/reminders_home.h"
#include "app/tocsinet_deskbar_view.h"
#include "db/database.h"
#include "editor/reminder_list_window.h"
#include "platform/column_list_view.h"
#include "platform/support/gui_application.h"
#include "platform/system_colors.h"
#include "platform/text_control.h"
#include "reminders/reminder_message.h"
#include "reminders/reminder_window.h"

namespace {

using test_support::ProcessPending;
using test_support::WaitUntil;

struct tm Today() {
    const time_t clock = time(nullptr);
    struct tm today = {};
    localtime_r(&clock, &today);
    return today;
}

int AlertCount() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<ReminderWindow*>(widget) && widget->isVisible()) ++count;
    return count;
}

class ChecksWhileEditingTest : public test_support::GuiTest {
protected:
    static constexpr int kDue = 39;

    void SetUp() override {
        ASSERT_TRUE(home_.IsValid());
        ASSERT_TRUE(home_.Create());
        // The last record (kDue, the list's last row) fell due at midnight and has not
        // fired; the rest are not due today.
        const struct tm today = Today();
        for (int i = 0; i < kDue; ++i)
            ASSERT_EQ(home_.Add(FREQ_WEEKLY, 12, 0, "Not today", (today.tm_wday + 1) % 7), i);
        ASSERT_EQ(AddOneTime(today, 0, "Due since midnight"), kDue);
        view_ = std::make_unique<Tocsinet_DeskBarView>(QRect(0, 0, 16, 16), home_.Dir().c_str());
        view_->OnEdit();
        editor_ = dynamic_cast<ReminderListWindow*>(view_->EditorActive());
        ASSERT_TRUE(editor_);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor_));
        list_ = editor_->findChild<platform::ColumnListView*>();
        ASSERT_TRUE(list_);
    }
    void TearDown() override {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<ReminderWindow*>(widget)) widget->close();
        if (editor_) editor_->Quit();
        ASSERT_TRUE(WaitUntil([&] { return editor_.isNull(); }));
        view_.reset();
        ProcessPending();
    }

    long AddOneTime(const struct tm& day, int hour, const char* message) {
        REMINDER_DATA reminder;
        std::memset(&reminder, 0, sizeof reminder);
        reminder.Frequency = FREQ_DATE;
        reminder.Day = int8_t(day.tm_mday);
        reminder.Month = int8_t(day.tm_mon + 1);
        reminder.Year = int16_t(day.tm_year + 1900);
        reminder.Hour = int8_t(hour);
        SetReminderMessage(&reminder, message);
        DATABASE database(home_.File("Tocsinet.db").c_str());
        return database.Append(&reminder);
    }
    // The fill colour index of row i's icon (read beside the middle).
    int IconOf(int i) const {
        const QImage image = list_->viewport()->grab().toImage();
        const QRect cell = list_->visualRect(list_->model()->index(i, 0));
        const QRgb fill = image.pixel(cell.left() + 2 + 5, cell.top() + 2 + 7);
        for (int index : {56, 228, 95, 222})
            if (fill == platform::SystemColorTable()[index]) return index;
        return -1;
    }
    // Runs during the editor's Edit dialog (from the event loop, as a check's timer does),
    // then presses its Ok button with the message set to message, and waits until the
    // editor has written record.
    void WhileEditing(long record, std::function<void(QWidget*)> during, const char* message) {
        bool pressed = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            platform::Window* dialog = platform::Window::FindByTitle("Edit this reminder");
            if (pressed || !dialog || !dialog->isVisible()) return;
            pressed = true;
            during(dialog);
            dialog->findChild<platform::TextControl*>()->TextView()->setText(message);
            dialog->findChild<QPushButton*>("Ok button")->click();
        });
        poll.start(10);
        editor_->PostMessage(platform::Message(ReminderListWindow::MSG_REMINDER_EDIT));
        ASSERT_TRUE(WaitUntil(
            [&] { return pressed && std::strcmp(home_.Read(record).Message, message) == 0; }));
        ProcessPending();
    }

    RemindersHome home_;
    std::unique_ptr<Tocsinet_DeskBarView> view_;
    QPointer<ReminderListWindow> editor_;
    platform::ColumnListView* list_ = nullptr;
};

TEST_F(ChecksWhileEditingTest, ADueReminderFiresDuringTheEditDialogAndTheEditSavedAfterwardsWins) {
    EXPECT_NE(view_->EditorDatabase(), nullptr);
    EXPECT_NE(view_->EditorDatabase(), view_->RemindersDatabase()) << "the editor has its own";
    list_->Select(kDue);
    list_->verticalScrollBar()->setValue(list_->verticalScrollBar()->maximum());
    const int scrolled = list_->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    EXPECT_EQ(IconOf(kDue), 56) << "still to come";
    EXPECT_EQ(IconOf(kDue - 1), 95);

    bool dialogStayed = false;
    WhileEditing(
        kDue,
        [&](QWidget* dialog) {
            view_->CheckReminders();  // the record fires while its Edit dialog is open
            EXPECT_EQ(AlertCount(), 1);
            EXPECT_EQ(home_.Read(kDue).LastDayDone, Today().tm_mday);
            EXPECT_EQ(IconOf(kDue), 228) << "the row shows it fired";
            EXPECT_EQ(IconOf(kDue - 1), 95);
            EXPECT_EQ(list_->SelectedRows(), std::vector<int>{kDue});
            EXPECT_EQ(list_->verticalScrollBar()->value(), scrolled);
            dialogStayed = dialog->isVisible() && QApplication::activeModalWidget() == dialog;
        },
        "Edited after firing");
    EXPECT_TRUE(dialogStayed) << "the dialog stays up through the check";
    const REMINDER_DATA stored = home_.Read(kDue);
    EXPECT_STREQ(stored.Message, "Edited after firing");
    EXPECT_EQ(stored.LastDayDone, 0) << "the edit wins over the firing mark it never saw";
    EXPECT_EQ(IconOf(kDue), 56);
    EXPECT_EQ(list_->SelectedRows(), std::vector<int>{kDue});
    EXPECT_EQ(list_->verticalScrollBar()->value(), scrolled);

    // Armed again by the edit, it fires at the next check, with the editor minimised.
    editor_->showMinimized();
    ProcessPending();
    ASSERT_TRUE(editor_->isMinimized());
    view_->CheckReminders();
    EXPECT_EQ(AlertCount(), 2);
    EXPECT_EQ(home_.Read(kDue).LastDayDone, Today().tm_mday);
    EXPECT_STREQ(home_.Read(kDue).Message, "Edited after firing") << "the check keeps the edit";
    EXPECT_EQ(IconOf(kDue), 228);
    EXPECT_EQ(list_->SelectedRows(), std::vector<int>{kDue});
    EXPECT_TRUE(editor_->isMinimized()) << "a check does not bring the editor up";
}

// The editor's later reads come from the file, not from what its read cache held before
// a check wrote its marks.
TEST_F(ChecksWhileEditingTest, TheEditorsLaterReadsSeeTheMarksOfAChecksMadeMeanwhile) {
    REMINDER_DATA before;
    ASSERT_EQ(view_->EditorDatabase()->Read(kDue, &before), 1);
    EXPECT_EQ(before.LastDayDone, 0);
    view_->CheckReminders();
    ASSERT_EQ(AlertCount(), 1);
    REMINDER_DATA after;
    ASSERT_EQ(view_->EditorDatabase()->Read(kDue, &after), 1);
    EXPECT_EQ(after.LastDayDone, Today().tm_mday) << "not the copy cached before the check";
}

// The scheduler's own checks: a reminder another program adds while the editor is open
// fires at once, and the editor's row for a reminder it shows turns red.
TEST_F(ChecksWhileEditingTest, TheSchedulerKeepsCheckingWhileTheEditorIsOpen) {
    view_->AttachedToWindow();
    ASSERT_TRUE(WaitUntil([] { return AlertCount() == 1; }, 5000));
    list_->scrollToBottom();
    EXPECT_TRUE(WaitUntil([&] { return IconOf(kDue) == 228; }, 1000));
    home_.Add(FREQ_DAILY, 0, 0, "Added while the editor is open");
    EXPECT_TRUE(WaitUntil([] { return AlertCount() == 2; }, 5000));
}

}  // namespace
