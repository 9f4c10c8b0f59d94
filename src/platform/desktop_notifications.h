// DesktopNotifications: the desktop's notification server, org.freedesktop.Notifications
// on the session bus (Qt D-Bus). Notify sends one notification without waiting for the
// server; the answer (the server's id for it, or an error when there is no server) comes
// back through a callback on the GUI thread. The server's ActionInvoked and
// NotificationClosed signals arrive as Qt signals, never before the answer that gave the
// id: Qt D-Bus may hand over a signal ahead of an earlier reply, and a server may close a
// notification at once (do not disturb), so a signal for an id not yet answered waits
// while a call is unanswered. One object serves the whole process.
#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// What one notification shows and how it stays.
struct Notification {
    QString appName;
    QString summary;
    QString body;
    QString appIcon;      // an icon name of the desktop's theme, may be empty
    QImage image;         // shown where the theme lacks the icon ("image-data"), may be null
    QStringList actions;  // key, label, key, label, ...
    bool keep = false;    // kept on screen until acted on: critical urgency, resident, no timeout
};

class DesktopNotifications : public QObject {
    Q_OBJECT

public:
    static DesktopNotifications& Instance();

    // Sends notification; answered calls answer(id) with the server's id (non-zero), or
    // answer(0) when no server took it.
    void Notify(const Notification& notification, std::function<void(uint id)> answer);
    // Asks the server to take notification id off the screen.
    void Close(uint id);

signals:
    void ActionInvoked(uint id, const QString& key);
    // reason: 1 expired, 2 dismissed by the user, 3 closed by a call, 4 other.
    void Closed(uint id, uint reason);

private:
    DesktopNotifications();
    // Whether a signal for id must wait for the answer of a call still out.
    bool IsEarly(uint id) const;
    // The answer gave id: the signals that came for it before go out now.
    void Answered(uint id);

    // A signal that came before the answer giving its id.
    struct EarlySignal {
        uint id;
        bool closed;  // NotificationClosed with reason, else ActionInvoked with key
        uint reason;
        QString key;
    };
    int unanswered_ = 0;  // Notify calls without an answer yet
    QSet<uint> open_;     // ids answered and not closed yet
    QList<EarlySignal> early_;

private slots:
    void OnActionInvoked(uint id, const QString& key);
    void OnClosed(uint id, uint reason);
};

}  // namespace platform
