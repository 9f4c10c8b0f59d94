/*
 * Subscribes on construction to logind's sleep signal and passes on only its waking half.
 */
#include "platform/resume_watch.h"

#include <QDBusConnection>

namespace platform {

ResumeWatch::ResumeWatch() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return;
    listening_ = bus.connect(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
        SLOT(OnPrepareForSleep(bool)));
}

void ResumeWatch::OnPrepareForSleep(bool sleeping) {
    // The signal comes twice per sleep: true just before it, false after waking.
    if (!sleeping) emit Resumed();
}

}  // namespace platform
