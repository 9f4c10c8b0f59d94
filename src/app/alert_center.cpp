/*
 * Routes each alert to a window, a notification or both, and carries a snooze choice back. Show
 * packs the reminder and its date line into a handler that either surface can call later; the
 * handler leads to Snooze, which stores the entry and emits Snoozed. ShowDueSnoozes takes due
 * entries from that file and passes them to Show again, closing the circle.
 */
#include "app/alert_center.h"

#include <QTimer>

#include <chrono>
#include <cstring>
#include <memory>

#include "app/alert_notification.h"
#include "platform/sound.h"
#include "reminders/play_sound.h"
#include "reminders/snooze_choice.h"
#include "reminders/snooze_file.h"
#include "util/ini_file.h"
#include "util/product_identity.h"

AlertCenter::AlertCenter(const char* homeDir, const char* iniPath)
    : IniPath(iniPath),
      SnoozeFile(homeDir[0] ? std::string(homeDir) + "/Tocsinet.snooze" : std::string()),
      Now([] { return time(nullptr); }) {}

// The comparison is exact and case-sensitive: "Both" gives the window.
ALERT_STYLE ReadAlertStyle(const char* iniPath) {
    char style[16];
    INI_FILE(iniPath).ReadString("GENERAL", "AlertStyle", "window", style, sizeof style);
    if (std::strcmp(style, "notification") == 0) return ALERT_STYLE_NOTIFICATION;
    if (std::strcmp(style, "both") == 0) return ALERT_STYLE_BOTH;
    return ALERT_STYLE_WINDOW;
}

void AlertCenter::Show(const REMINDER_DATA& reminder, const char* dateLine, ALERT_KIND kind) {
    std::string line = dateLine;
    QPointer<AlertCenter> self(this);
    // The handler owns copies of the reminder and date line, since the choice comes after Show has
    // returned. The clock is read at the choice, so the snooze counts from then.
    SnoozeHandler onSnooze = [self, reminder, line](int choice) {
        if (self) self->Snooze(reminder, line, choice, self->Now());
    };
    ALERT_STYLE style = ReadAlertStyle(IniPath.c_str());
    std::shared_ptr<platform::SoundStopper> sound = StartAlertSound(IniPath.c_str());
    auto window = [=] {
        return new ReminderWindow(PRODUCT_NAME, reminder.Message, line.c_str(), IniPath.c_str(),
                                  kind, onSnooze, sound);
    };
    if (style == ALERT_STYLE_WINDOW) {
        window();
        return;
    }
    int minutes = ValidSnoozeMinutes(
        INI_FILE(IniPath.c_str()).ReadInt("GENERAL", "SnoozeMinutes", DEFAULT_SNOOZE_MINUTES));
    auto* notification =
        new AlertNotification(reminder.Message, dateLine, kind, minutes, sound, onSnooze);
    // In this style the window is built only on NoServer; with both, it is already up and the
    // signal needs no connection.
    if (style == ALERT_STYLE_NOTIFICATION) {
        // With no notification server, the window carries the alert.
        connect(notification, &AlertNotification::NoServer, this, window);
        return;
    }
    QPointer<ReminderWindow> shown = window();
    QPointer<AlertNotification> sent = notification;
    // Dealt with in one place, the alert leaves the other.
    connect(shown, &QObject::destroyed, notification, [sent] {
        if (sent) sent->Withdraw();
    });
    // Withdraw emits no DealtWith, so the two connections cannot call each other in a circle.
    connect(notification, &AlertNotification::DealtWith, shown, [shown] {
        if (shown) shown->close();
    });
}

time_t AlertCenter::ShowDueSnoozes(DATABASE* reminders, time_t now) {
    NextSnoozeDue = TakeDueSnoozes(SnoozeFile.c_str(), reminders, now,
                                   [this](const REMINDER_DATA& reminder, const char* dateLine) {
                                       Show(reminder, dateLine, ALERT_SNOOZED);
                                   });
    return NextSnoozeDue;
}

void AlertCenter::Snooze(const REMINDER_DATA& reminder, const std::string& dateLine, int choice,
                         time_t now) {
    time_t due = SnoozeEnd(choice, now);
    // A result before now, such as -1, becomes the default snooze, which also keeps the timer's
    // delay below from being negative.
    if (due < now) due = now + time_t(DEFAULT_SNOOZE_MINUTES) * 60;
    if (AddSnooze(SnoozeFile.c_str(), reminder, dateLine.c_str(), due) == 0) {
        emit Snoozed();
        return;
    }
    QPointer<AlertCenter> self(this);
    // This fallback lives in memory only and is lost when the program ends.
    QTimer::singleShot(std::chrono::seconds(due - now), this, [self, reminder, dateLine] {
        if (self) self->Show(reminder, dateLine.c_str(), ALERT_SNOOZED);
    });
}
