#include "platform/local_channel.h"

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QtEndian>

namespace platform {
namespace {

constexpr int kLengthSize = 4;

// Where the channels live without XDG_RUNTIME_DIR, below the user's home: there nobody
// else can make the directory first (as anyone may in /tmp) nor take it over.
constexpr char kFallbackParent[] = "/.cache";
constexpr char kFallbackDir[] = "/.cache/Tocsinet-runtime";

// True when dir is a directory owned by this user that nobody else may enter.
bool IsPrivateDir(const QByteArray& dir) {
    struct stat info;
    return stat(dir.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 077) == 0;
}

// The user's home directory: $HOME, or the password database's entry.
QByteArray HomeDir() {
    QByteArray home = qgetenv("HOME");
    if (home.startsWith('/')) return home;
    struct passwd* entry = getpwuid(geteuid());
    return entry && entry->pw_dir ? QByteArray(entry->pw_dir) : QByteArray();
}

// $XDG_RUNTIME_DIR when it is set, else <home>/.cache/Tocsinet-runtime, made (mode 0700)
// when missing; empty unless the directory is private to this user.
QString PrivateRuntimeDir() {
    QByteArray dir = qgetenv("XDG_RUNTIME_DIR");
    if (dir.isEmpty()) {
        QByteArray home = HomeDir();
        if (home.isEmpty()) return QString();
        mkdir((home + kFallbackParent).constData(), 0700);
        dir = home + kFallbackDir;
        mkdir(dir.constData(), 0700);
    }
    return IsPrivateDir(dir) ? QFile::decodeName(dir) : QString();
}

int RemainingMs(const QElapsedTimer& clock, int timeoutMs) {
    return qMax(0, timeoutMs - int(clock.elapsed()));
}

}  // namespace

QString LocalChannelPath(const QString& name) {
    static const QRegularExpression safe(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._-]+")));
    if (!safe.match(name).hasMatch()) return QString();
    QString dir = PrivateRuntimeDir();
    if (dir.isEmpty()) return QString();
    return QStringLiteral("%1/%2-%3").arg(dir, name).arg(geteuid());
}

bool PeerIsSameUser(const QLocalSocket& socket) {
    struct ucred peer;
    socklen_t size = sizeof peer;
    int fd = int(socket.socketDescriptor());
    return fd >= 0 && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == geteuid();
}

bool WriteChannelMessage(QLocalSocket* socket, const Message& message) {
    QByteArray body = message.Flatten();
    if (body.size() > kMaxChannelFrame) return false;
    char length[kLengthSize];
    qToLittleEndian<quint32>(quint32(body.size()), length);
    socket->write(length, kLengthSize);
    socket->write(body);
    return true;
}

int TakeChannelMessage(QByteArray* buffer, Message* message) {
    if (buffer->size() < kLengthSize) return 0;
    quint32 length = qFromLittleEndian<quint32>(buffer->constData());
    if (length > quint32(kMaxChannelFrame)) return -1;
    if (buffer->size() - kLengthSize < qsizetype(length)) return 0;
    Message taken;
    if (!taken.Unflatten(buffer->mid(kLengthSize, length))) return -1;
    buffer->remove(0, kLengthSize + length);
    *message = taken;
    return 1;
}

int CallChannel(const QString& path, const Message& request, Message* reply, int timeoutMs) {
    if (path.isEmpty()) return 0;
    QElapsedTimer clock;
    clock.start();
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(RemainingMs(clock, timeoutMs))) return 0;
    if (!PeerIsSameUser(socket) || !WriteChannelMessage(&socket, request)) return -1;
    socket.flush();
    QByteArray received;
    int taken = 0;
    while ((taken = TakeChannelMessage(&received, reply)) == 0) {
        int remaining = RemainingMs(clock, timeoutMs);
        if (remaining == 0 || !socket.waitForReadyRead(remaining)) return -1;
        received += socket.readAll();
    }
    return taken;
}

}  // namespace platform
