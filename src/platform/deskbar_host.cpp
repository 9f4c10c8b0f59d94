#include "platform/deskbar_host.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>

#include <cstring>

#include "platform/deskbar.h"
#include "platform/deskbar_protocol.h"
#include "platform/deskbar_signals.h"
#include "platform/local_channel.h"
#include "platform/status_notifier.h"

namespace platform {
namespace {

constexpr int kWaitForItemMs = 10000;     // a host that is handed no item in time ends
constexpr int kRequestTimeoutMs = 10000;  // a connection must bring its request in time
constexpr int kReplyFlushMs = 2000;
constexpr int kItemId = 1;
constexpr int kFallbackMargin = 4;
constexpr int kDecoratedWidth = 200;  // the fallback window on Wayland, which decorates it

DeskbarHost* currentHost = nullptr;

Qt::MouseButtons ButtonsOf(QSystemTrayIcon::ActivationReason why) {
    switch (why) {
        case QSystemTrayIcon::Context: return Qt::RightButton;
        case QSystemTrayIcon::Trigger: return Qt::LeftButton;
        case QSystemTrayIcon::MiddleClick: return Qt::MiddleButton;
        default: return Qt::NoButton;
    }
}

void Reply(QLocalSocket* socket, int32_t result, int32_t id = 0) {
    Message reply(kDeskbarReply);
    reply.AddInt32(kDeskbarResultField, result);
    reply.AddInt32(kDeskbarIdField, id);
    WriteChannelMessage(socket, reply);
    socket->flush();
}

}  // namespace

DeskbarHost::DeskbarHost(const QString& name) : name_(name) {
    waitForItem_.setSingleShot(true);
    connect(&waitForItem_, &QTimer::timeout, this, [this] {
        if (!item_) emit QuitRequested();
    });
}

DeskbarHost::~DeskbarHost() {
    Shutdown();
    server_.reset();
    if (lockFd_ >= 0) close(lockFd_);
    if (currentHost == this) currentHost = nullptr;
}

DeskbarHost* DeskbarHost::Current() { return currentHost; }

bool DeskbarHost::Start() {
    path_ = DeskbarChannelPath(name_);
    if (path_.isEmpty()) return false;
    QByteArray lockPath = QFile::encodeName(path_ + QStringLiteral(".lock"));
    lockFd_ = open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0 || flock(lockFd_, LOCK_EX | LOCK_NB) != 0) return false;

    // Holding the lock, whatever socket is there belongs to a host that is gone.
    QLocalServer::removeServer(path_);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path_)) return false;
    connect(server_.get(), &QLocalServer::newConnection, this, &DeskbarHost::OnConnection);
    currentHost = this;
    waitForItem_.start(kWaitForItemMs);
    return true;
}

void DeskbarHost::OnConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsSameUser(*socket)) {
            socket->abort();
            continue;
        }
        QTimer::singleShot(kRequestTimeoutMs, socket, [this, socket] {
            if (socket != remover_) socket->abort();
        });
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            Message request;
            int taken;
            while ((taken = TakeChannelMessage(buffer.get(), &request)) == 1) {
                Handle(socket, request);
            }
            if (taken < 0) socket->abort();
        });
    }
}

void DeskbarHost::Handle(QLocalSocket* socket, const Message& request) {
    QString name;
    request.FindString(kDeskbarNameField, &name);
    bool ours = name == name_;
    switch (request.what) {
        case kDeskbarHasItem: Reply(socket, ours && item_ ? 1 : 0); break;
        case kDeskbarAddItem: {
            QString encoded;
            Message archive;
            bool valid = ours && request.FindString(kDeskbarArchiveField, &encoded) &&
                         archive.Unflatten(QByteArray::fromBase64(encoded.toLatin1()));
            int result = valid ? AddItem(archive) : -1;
            Reply(socket, result, result == 0 ? kItemId : 0);
            break;
        }
        case kDeskbarRemoveItem:
            if (ours && !remover_ && RequestRemove() == 0) {
                remover_ = socket;  // answered once the view is gone
            } else {
                Reply(socket, -1);
            }
            break;
        default: Reply(socket, -1); break;
    }
}

int DeskbarHost::AddItem(const Message& archive) {
    if (item_) return -1;
    item_.reset(InstantiateReplicant(archive));
    if (!item_ || item_->objectName() != name_) {
        item_.reset();
        emit QuitRequested();
        return -1;
    }
    waitForItem_.stop();
    connect(item_.get(), &DeskbarReplicant::DrawRequested, this, &DeskbarHost::Redraw);
    Show();
    item_->AttachedToWindow();
    return 0;
}

void DeskbarHost::Show() {
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_ = new QSystemTrayIcon(this);
        tray_->setToolTip(name_);
        // The tray reports the kind of click, not the buttons held (which may be up again
        // by now): the click is handed on as the button it stands for.
        // Queued, so that a StatusNotifierItem host's call is answered before the menu opens.
        connect(
            tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                Qt::MouseButtons buttons = ButtonsOf(why);
                if (item_ && buttons != Qt::NoButton)
                    item_->DeliverMouseDown(QCursor::pos(), buttons);
            },
            Qt::QueuedConnection);
        // A StatusNotifierItem host draws the menu itself, from the exported one; an
        // XEmbed tray hands the click over and the view opens its own.
        if (StatusNotifierTrayAvailable()) tray_->setContextMenu(BuildMenu());
        Redraw();
        tray_->show();
        return;
    }
    // Without a tray the icon gets a small window of its own: at the top right of an X11
    // screen, above the others; on Wayland, which places windows itself, a normal window
    // that the user moves where it suits.
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    // Asks for no close box: the icon goes with Exit in its menu, not with its window.
    const Qt::WindowFlags decorated =
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint;
    window_ = std::make_unique<QWidget>(
        nullptr,
        wayland ? decorated : Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window_->setWindowTitle(name_);
    window_->setWindowIcon(item_->TrayIcon());
    item_->setParent(window_.get());
    // A decorated window needs room for its title and close box: the icon sits centred.
    const QSize frame =
        wayland ? QSize(kDecoratedWidth, item_->height() + 2 * kFallbackMargin) : item_->size();
    item_->move((frame.width() - item_->width()) / 2, (frame.height() - item_->height()) / 2);
    window_->setFixedSize(frame);
    if (QScreen* screen = QGuiApplication::primaryScreen(); screen && !wayland) {
        QRect area = screen->availableGeometry();
        window_->move(area.right() - kFallbackMargin - item_->width() + 1,
                      area.top() + kFallbackMargin);
    }
    item_->show();
    window_->show();
}

QMenu* DeskbarHost::BuildMenu() {
    menu_ = std::make_unique<QMenu>();
    for (const MenuEntry& entry : item_->MenuEntries()) {
        if (entry.label.isEmpty()) {
            menu_->addSeparator();
            continue;
        }
        // Queued: the tray's call returns before the command, which may wait for the user.
        Message message = entry.message;
        connect(menu_->addAction(entry.label), &QAction::triggered, this, [this, message] {
            QMetaObject::invokeMethod(
                this,
                [this, message] {
                    if (item_) item_->DeliverMenuEntry(message);
                },
                Qt::QueuedConnection);
        });
    }
    return menu_.get();
}

void DeskbarHost::Redraw() {
    if (!item_) return;
    if (tray_) {
        tray_->setIcon(item_->TrayIcon());
        tray_->setToolTip(item_->ToolTip());
    } else {
        item_->setToolTip(item_->ToolTip());
        item_->repaint();
    }
}

int DeskbarHost::RequestRemove() {
    if (!item_) return -1;
    emit QuitRequested();
    return 0;
}

void DeskbarHost::Shutdown() {
    if (tray_) tray_->hide();
    menu_.reset();
    item_.reset();
    window_.reset();
    if (remover_) {
        Reply(remover_, 0);
        remover_->waitForBytesWritten(kReplyFlushMs);
        remover_ = nullptr;
    }
}

// Tells the starter, through the pipe it handed over, that this host listens, and closes
// the pipe, so that nothing started from here inherits it. A host that does not listen
// keeps the pipe open to its end: the starter sees it closed only once the host is gone.
static void ReportListening(bool listening) {
    QByteArray variable = qgetenv(kDeskbarReadyFdVariable);
    qunsetenv(kDeskbarReadyFdVariable);
    bool number = false;
    int fd = variable.toInt(&number);
    struct stat status;
    // Only a pipe is written to: the variable may name any descriptor.
    if (!listening || !number || fd < 3 || fstat(fd, &status) != 0 || !S_ISFIFO(status.st_mode))
        return;
    ssize_t written = write(fd, &kDeskbarListening, 1);
    (void)written;  // a starter that is gone needs no report
    close(fd);
}

bool IsDeskbarHostCommand(int argc, char** argv) {
    return argc == 3 && std::strcmp(argv[1], "--deskbar") == 0;
}

int RunDeskbarHost(int argc, char** argv) {
    QString name = QString::fromLocal8Bit(argv[2]);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    app.setApplicationName(name);  // the title a StatusNotifierItem host shows
    DeskbarHost host(name);
    bool listening = host.Start();
    ReportListening(listening);
    if (!listening) return 1;
    QObject::connect(&host, &DeskbarHost::QuitRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    QuitOnTerminationSignals(&app);
#ifndef QT_NO_SESSIONMANAGER
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, &QCoreApplication::quit);
#endif
    app.exec();
    host.Shutdown();
    return 0;
}

}  // namespace platform
