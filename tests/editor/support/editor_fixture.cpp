#include "editor/support/editor_fixture.h"

#include "reminders/reminder_message.h"
#include "reminders/reminders_layout.h"
#include "util/b_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <cstring>

namespace editor_test {

RemindersFile::RemindersFile() : path_(dir_.filePath("Tocsinet.db").toStdString()) {
    DATABASE creator;
    EXPECT_EQ(CreateRemindersDatabase(&creator, path_.c_str(), nullptr), 0);
    database_ = std::make_unique<DATABASE>(path_.c_str());
    EXPECT_TRUE(HoldsReminderRecords(database_.get()));
}

long RemindersFile::Add(const REMINDER_DATA& record) { return database_->Append(&record); }

bool RemindersFile::Read(long number, REMINDER_DATA* record) {
    return database_->Read(number, record) == 1;
}

REMINDER_DATA Reminder(int frequency, const char* message, int hour, int minute, int repeatDay,
                       int lastDayDone) {
    REMINDER_DATA record;
    std::memset(&record, 0, sizeof record);
    record.Frequency = static_cast<int8_t>(frequency);
    SetReminderMessage(&record, message);
    record.Hour = static_cast<int8_t>(hour);
    record.Minute = static_cast<int8_t>(minute);
    record.RepeatDay = static_cast<int8_t>(repeatDay);
    record.LastDayDone = static_cast<int8_t>(lastDayDone);
    return record;
}

REMINDER_DATA DateReminder(const char* message, int month, int day, int year, int hour,
                           int minute, int lastDayDone) {
    REMINDER_DATA record = Reminder(FREQ_DATE, message, hour, minute, 0, lastDayDone);
    record.Month = static_cast<int8_t>(month);
    record.Day = static_cast<int8_t>(day);
    record.Year = static_cast<int16_t>(year);
    return record;
}

namespace {

// Ends whatever modal loop a failing test left waiting: dialogs as a cancel, alerts.
void CloseModalWindows() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible()) continue;
        if (auto* dialog = qobject_cast<BDialog*>(widget)) dialog->EndDialog(DIALOG_CANCEL);
        if (qobject_cast<QMessageBox*>(widget)) widget->close();
    }
}

// Polls find every 10 ms until it yields a widget, then runs act once on it.
void WhenFound(std::function<QWidget*()> find, std::function<void(QWidget*)> act, int timeoutMs,
               std::function<void()> onTimeout) {
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        if (QWidget* widget = find()) {
            timer->stop();
            timer->deleteLater();
            act(widget);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            onTimeout();
        }
    });
    timer->start(10);
}

}  // namespace

void WhenWindowUp(const QString& title, std::function<void(QWidget*)> act, int timeoutMs) {
    WhenFound(
        [title]() -> QWidget* {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->isVisible() && widget->windowTitle() == title) return widget;
            return nullptr;
        },
        std::move(act), timeoutMs,
        [title] {
            ADD_FAILURE() << "no window \"" << title.toStdString() << "\" came up";
            CloseModalWindows();
        });
}

AlertAnswerer::AlertAnswerer(std::function<void(const QString&)> onAnswered)
    : onAnswered_(std::move(onAnswered)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible() || box->buttons().isEmpty()) continue;
            const QString text = box->text();
            texts << text;
            box->buttons().first()->click();
            if (onAnswered_) onAnswered_(text);
            return;
        }
    });
    timer_.start(10);
}

}  // namespace editor_test
