/*
 * Sends one alert to the shared notification server and follows it until it is over. The server's
 * answer supplies Id, which is 0 before that and again after End. Action and close signals are
 * matched against Id, because the server object is shared. A Withdraw that comes before the answer
 * is remembered and carried out when the id arrives.
 */
#include "app/alert_notification.h"

#include "platform/bitmap.h"
#include "platform/desktop_notifications.h"
#include "platform/sound.h"
#include "reminders/icon_bits.h"
#include "util/product_identity.h"

namespace {

const QString kSnooze = QStringLiteral("snooze");
const QString kDismiss = QStringLiteral("dismiss");

}  // namespace

AlertNotification::AlertNotification(const char* message, const char* dateLine, ALERT_KIND kind,
                                     int snoozeMinutes,
                                     std::shared_ptr<platform::SoundStopper> sound,
                                     SnoozeHandler onSnooze)
    : Sound(std::move(sound)), OnSnooze(std::move(onSnooze)), SnoozeMinutes(snoozeMinutes) {
    platform::DesktopNotifications& server = platform::DesktopNotifications::Instance();
    connect(&server, &platform::DesktopNotifications::ActionInvoked, this,
            &AlertNotification::OnAction);
    connect(&server, &platform::DesktopNotifications::Closed, this, &AlertNotification::OnClosed);

    platform::Notification n;
    n.appName = QString::fromLatin1(PRODUCT_NAME);
    n.summary = QString::fromUtf8(message);
    n.body = QString::fromUtf8(dateLine);
    if (const char* late = AlertLateText(kind)) n.body += '\n' + QString::fromLatin1(late);
    n.appIcon = QString::fromLatin1(PRODUCT_ID);
    n.image = platform::Bitmap(IconBits, 32, 32).Image();
    n.actions = {kSnooze, QStringLiteral("Snooze"), kDismiss, QStringLiteral("Dismiss")};
    n.keep = true;
    QPointer<AlertNotification> self(this);
    server.Notify(n, [self](uint id) {
        if (!self) return;
        // The sound is left playing here, without End, because the window that takes over shares
        // it.
        if (id == 0) {
            emit self->NoServer();
            self->deleteLater();
            return;
        }
        self->Id = id;
        if (self->Withdrawn) self->Withdraw();
    });
}

void AlertNotification::Withdraw() {
    Withdrawn = true;
    if (Id == 0) return;  // taken off as soon as the server answers
    platform::DesktopNotifications::Instance().Close(Id);
    End();
}

void AlertNotification::OnAction(uint id, const QString& key) {
    // Testing for 0 as well keeps a signal with id 0 from matching before the answer or after End.
    if (id != Id || Id == 0) return;
    // With no handler set, the snooze key falls through to the next test and is ignored.
    if (key == kSnooze && OnSnooze)
        OnSnooze(SnoozeMinutes);
    else if (key != kDismiss)
        return;
    // A resident notification stays after an action: this one is over.
    platform::DesktopNotifications::Instance().Close(Id);
    emit DealtWith();
    End();
}

void AlertNotification::OnClosed(uint id, uint) {
    if (id != Id || Id == 0) return;
    emit DealtWith();
    End();
}

// Clearing Id makes the close signal that may follow our own Close do nothing, so DealtWith is not
// emitted twice. Deletion is deferred because End runs inside signal handlers.
void AlertNotification::End() {
    if (Sound) Sound->Stop();
    Id = 0;
    deleteLater();
}
