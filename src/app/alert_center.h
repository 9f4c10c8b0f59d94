// AlertCenter: what the tray host does with reminders that fire. It shows each one's alert
// as "AlertStyle" in [GENERAL] asks: its window ("window", the default), a desktop
// notification ("notification"; the window when there is no notification server), or
// both, which then leave together; one sound plays for it. It keeps the user's snoozes in the
// snooze file beside the reminders file
// ("Tocsinet.snooze"), bringing each back, marked "snoozed", when it is due, also after
// the program was ended and started again.
#pragma once

#include <QObject>
#include <QPointer>

#include <ctime>
#include <string>

#include "reminders/reminder_data.h"
#include "reminders/reminder_window.h"

class DATABASE;

enum ALERT_STYLE { ALERT_STYLE_WINDOW, ALERT_STYLE_NOTIFICATION, ALERT_STYLE_BOTH };
// "AlertStyle" of the settings file at iniPath; anything unknown is the window.
ALERT_STYLE ReadAlertStyle(const char* iniPath);

class AlertCenter : public QObject {
    Q_OBJECT

public:
    // homeDir holds the reminders file (empty: no snooze is kept in any file); iniPath is
    // the settings file.
    AlertCenter(const char* homeDir, const char* iniPath);

    // Shows the alert of reminder (its message NUL-terminated) with dateLine.
    void Show(const REMINDER_DATA& reminder, const char* dateLine, ALERT_KIND kind);
    // Brings back every snooze due at now whose reminder is still in reminders, and drops
    // those whose reminder is gone. Returns the moment the next snooze is due, or -1.
    time_t ShowDueSnoozes(DATABASE* reminders, time_t now);
    // What the last ShowDueSnoozes returned.
    time_t NextSnooze() const { return NextSnoozeDue; }

signals:
    // A snooze was kept: the next check may be needed sooner.
    void Snoozed();

public:
    const std::string& SnoozePath() const { return SnoozeFile; }
    // The clock a snooze counts from (the system's unless a test sets another).
    using Clock = time_t (*)();
    void SetClock(Clock clock) { Now = clock; }

private:
    // Keeps a snooze of reminder's alert chosen at now; when the snooze file cannot take
    // it, the alert still comes back while this program runs.
    void Snooze(const REMINDER_DATA& reminder, const std::string& dateLine, int choice, time_t now);

    const std::string IniPath;
    const std::string SnoozeFile;
    Clock Now;
    time_t NextSnoozeDue = -1;
};
