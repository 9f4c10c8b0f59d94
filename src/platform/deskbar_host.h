// DeskbarHost: the tray host, the process that holds one tray item for its whole life.
// It takes the item's lock (so at most one host runs per item and user), answers on the
// item's channel, rebuilds the view from the archive that Deskbar::AddItem hands over
// and shows it: in the system tray, the icon painted by the view and clicks handed to
// it (through StatusNotifierItem with the view's menu exported where the session bus
// has a watcher, else XEmbed), or, where the desktop has no tray, in a small window of
// its own (always on top and frameless on X11, a normal movable window on Wayland). It
// keeps running until the item is removed, the desktop session ends or a termination
// signal arrives; the view is then destroyed in the ordinary way and the process ends.
#pragma once

#include "platform/deskbar_replicant.h"
#include "platform/message.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QMenu;
class QSystemTrayIcon;

namespace platform {

class DeskbarHost : public QObject {
    Q_OBJECT

public:
    explicit DeskbarHost(const QString& name);
    ~DeskbarHost() override;  // Shutdown, then the channel closes and the lock is released

    // Takes the item's lock and opens its channel, clearing a socket left by a host that
    // died. False when another host holds the item or the channel cannot be opened.
    bool Start();

    const QString& Name() const { return name_; }
    bool HasItem() const { return item_ != nullptr; }
    DeskbarReplicant* Item() const { return item_.get(); }
    QSystemTrayIcon* Tray() const { return tray_; }
    QWidget* FallbackWindow() const { return window_.get(); }

    // Rebuilds the view from archive, shows it and attaches it. 0, or -1 when an item is
    // already held, the archive yields no view, or the view bears another name.
    int AddItem(const Message& archive);
    // Asks for the end of the host: emits QuitRequested; the owner of the event loop ends
    // it and calls Shutdown after it. 0, or -1 when no item is held.
    int RequestRemove();
    // Destroys the view (its destructor runs here) and answers a pending remove request.
    void Shutdown();

    // The host started in this process, or null.
    static DeskbarHost* Current();

signals:
    void QuitRequested();

private:
    void OnConnection();
    void Handle(QLocalSocket* socket, const Message& request);
    void Show();
    // The view's menu as a QMenu whose entries hand themselves to the view.
    QMenu* BuildMenu();
    void Redraw();

    QString name_;
    QString path_;
    int lockFd_ = -1;
    std::unique_ptr<QLocalServer> server_;
    std::unique_ptr<DeskbarReplicant> item_;
    std::unique_ptr<QWidget> window_;
    std::unique_ptr<QMenu> menu_;
    QSystemTrayIcon* tray_ = nullptr;
    QPointer<QLocalSocket> remover_;  // the connection whose remove request awaits its reply
    QTimer waitForItem_;
};

// True when the command line asks for a host: "--deskbar NAME".
bool IsDeskbarHostCommand(int argc, char** argv);

// The whole life of a host process started with "--deskbar NAME"; the exit code.
int RunDeskbarHost(int argc, char** argv);

}  // namespace platform
