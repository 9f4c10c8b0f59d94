// AlertNotification: the alert of one reminder as a desktop notification: the message as
// summary, the date line (and "missed" or "snoozed") as body, the program's icon, actions
// Snooze and Dismiss, kept on screen until the user acts on it. It shares the alert's
// sound, which it stops when the user deals with it. When no notification server takes
// it, it says so (NoServer) so that the caller shows the window instead. It deletes
// itself when it is over.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

#include "reminders/reminder_window.h"

namespace platform {
class SoundStopper;
}

class AlertNotification : public QObject {
    Q_OBJECT

public:
    // onSnooze takes the minutes of a snooze chosen here (snoozeMinutes for Snooze).
    AlertNotification(const char* message, const char* dateLine, ALERT_KIND kind, int snoozeMinutes,
                      std::shared_ptr<platform::SoundStopper> sound, SnoozeHandler onSnooze);

    // The alert was dealt with elsewhere (its window): off the screen, without a snooze.
    void Withdraw();

signals:
    // No server took the notification.
    void NoServer();
    // The user snoozed or dismissed it here.
    void DealtWith();

private:
    void OnAction(uint id, const QString& key);
    void OnClosed(uint id, uint reason);
    void End();

    std::shared_ptr<platform::SoundStopper> Sound;
    SnoozeHandler OnSnooze;
    const int SnoozeMinutes;
    uint Id = 0;
    bool Withdrawn = false;
};
