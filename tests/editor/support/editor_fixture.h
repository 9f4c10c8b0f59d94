// Shared helpers of the editor tests: the reminders file and its records (the fixture the
// print tests use too), and drivers for the windows that come up while a test waits in a
// modal loop (a dialog, an information alert).
#pragma once

#include "platform/support/gui_application.h"
#include "print/support/reminders_file.h"

#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QWidget;

namespace editor_test {

using reminders_file::DateReminder;
using reminders_file::Reminder;
using reminders_file::RemindersFile;

// Once a visible top-level window with this title is up, runs act on it. Polls from the
// event loop every 10 ms, so it works while the test waits inside a modal loop; a window
// that does not come up within timeoutMs fails the test, and then every open dialog is
// cancelled and every alert closed, so that the test does not hang.
void WhenWindowUp(const QString& title, std::function<void(QWidget*)> act, int timeoutMs = 5000);

// While it lives, answers every information alert that comes up: keeps its text and the
// label of its default button, presses its first button (its default one with
// pressDefault set), then calls onAnswered with the text.
class AlertAnswerer {
public:
    explicit AlertAnswerer(std::function<void(const QString&)> onAnswered = {});
    QStringList texts;
    QStringList defaults;
    bool pressDefault = false;

private:
    QTimer timer_;
    std::function<void(const QString&)> onAnswered_;
};

}  // namespace editor_test
