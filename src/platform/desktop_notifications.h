// DesktopNotifications: the desktop's notification server, org.freedesktop.Notifications
// on the session bus (Qt D-Bus). Notify sends one notification without waiting for the
// server; the answer (the server's id for it, or an error when there is no server) comes
// back through a callback on the GUI thread. The server's ActionInvoked and
// NotificationClosed signals arrive as Qt signals. One object serves the whole process.
#pragma once

#include <QImage>
#include <QObject>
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

private slots:
    void OnActionInvoked(uint id, const QString& key);
    void OnClosed(uint id, uint reason);
};

}  // namespace platform
