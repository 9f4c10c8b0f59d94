// Shared helpers of the editor tests: a fresh reminders file in a temporary directory,
// records to put in it, and drivers for the windows that come up while a test waits in
// a modal loop (a dialog, an information alert).
#pragma once

#include "db/database.h"
#include "platform/support/gui_application.h"
#include "reminders/reminder_data.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace editor_test {

// A reminders file "Tocsinet.db" made by the store's own Create, opened.
class RemindersFile {
public:
    RemindersFile();
    DATABASE* Database() { return database_.get(); }
    std::string Path() const { return path_; }
    // Appends record; returns its number.
    long Add(const REMINDER_DATA& record);
    // Reads record number; false when it is not there (deleted).
    bool Read(long number, REMINDER_DATA* record);

private:
    QTemporaryDir dir_;
    std::string path_;
    std::unique_ptr<DATABASE> database_;
};

// A zero-filled record with these fields set.
REMINDER_DATA Reminder(int frequency, const char* message, int hour, int minute,
                       int repeatDay = 0, int lastDayDone = 0);
REMINDER_DATA DateReminder(const char* message, int month, int day, int year, int hour,
                           int minute, int lastDayDone = 0);

// Once a visible top-level window with this title is up, runs act on it. Polls from the
// event loop every 10 ms, so it works while the test waits inside a modal loop; a window
// that does not come up within timeoutMs fails the test, and then every open dialog is
// cancelled and every alert closed, so that the test does not hang.
void WhenWindowUp(const QString& title, std::function<void(QWidget*)> act,
                  int timeoutMs = 5000);

// While it lives, answers every information alert that comes up: keeps its text, presses
// its first button, then calls onAnswered with the text.
class AlertAnswerer {
public:
    explicit AlertAnswerer(std::function<void(const QString&)> onAnswered = {});
    QStringList texts;

private:
    QTimer timer_;
    std::function<void(const QString&)> onAnswered_;
};

}  // namespace editor_test
