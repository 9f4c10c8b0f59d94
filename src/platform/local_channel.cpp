#include "platform/local_channel.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtEndian>

namespace platform {
namespace {

constexpr int kLengthSize = 4;

// The user's runtime directory, or empty unless it is a directory owned by this user
// that nobody else may enter.
QString PrivateRuntimeDir() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) return QString();
    struct stat info;
    if (stat(QFile::encodeName(dir).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != geteuid() || (info.st_mode & 077) != 0) {
        return QString();
    }
    return dir;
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
