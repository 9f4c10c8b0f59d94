#include "platform/deskbar.h"

#include <signal.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include "platform/deskbar_host.h"
#include "platform/deskbar_protocol.h"
#include "platform/local_channel.h"

namespace platform {
namespace {

constexpr int kAnswerMs = 3000;          // HasItem
constexpr int kHandOverMs = 15000;       // AddItem: the host's start and the view's rebuilding
constexpr int kRetryPauseMs = 50;
constexpr int kRemoveMs = 60000;         // RemoveItem: the view's destructor may take a while

QString& Scope() {
    static QString scope;
    return scope;
}

DeskbarHost* HostInThisProcess(const QString& name) {
    DeskbarHost* host = DeskbarHost::Current();
    return host && host->Name() == name ? host : nullptr;
}

Message Request(uint32_t what, const QString& name) {
    Message request(what);
    request.AddString(kDeskbarNameField, name);
    return request;
}

int32_t Result(const Message& reply, int32_t otherwise) {
    int32_t result = otherwise;
    if (reply.what == kDeskbarReply) reply.FindInt32(kDeskbarResultField, &result);
    return result;
}

// True while the process pid runs (it is neither gone nor a zombie).
bool Running(qint64 pid) {
    if (kill(pid_t(pid), 0) != 0) return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    QByteArray line = stat.readAll();
    int end = line.lastIndexOf(')');
    return end < 0 || line.mid(end + 2, 1) != "Z";
}

bool StartHost(const QString& name, qint64* pid) {
    QProcess host;
    host.setProgram(QCoreApplication::applicationFilePath());
    host.setArguments({QStringLiteral("--deskbar"), name});
    host.setWorkingDirectory(QCoreApplication::applicationDirPath());
    host.setStandardInputFile(QProcess::nullDevice());
    host.setStandardOutputFile(QProcess::nullDevice());
    host.setStandardErrorFile(QProcess::nullDevice());
    return host.startDetached(pid);
}

}  // namespace

void SetDeskbarScope(const QString& key) {
    QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);
    Scope() = key.isEmpty() ? QString() : QString::fromLatin1(hash.toHex().left(16));
}

QString DeskbarChannelPath(const QString& name) {
    if (Scope().isEmpty() || name.isEmpty()) return LocalChannelPath(name);
    return LocalChannelPath(name + QLatin1Char('.') + Scope());
}

bool Deskbar::HasItem(const QString& name) const {
    if (DeskbarHost* host = HostInThisProcess(name)) return host->HasItem();
    Message reply;
    int called = CallChannel(DeskbarChannelPath(name), Request(kDeskbarHasItem, name), &reply, kAnswerMs);
    // A host that holds the channel but does not answer in time is still there.
    return called < 0 || (called == 1 && Result(reply, 0) == 1);
}

int Deskbar::AddItem(const DeskbarReplicant* view, int32_t* id) {
    if (!view) return -1;
    QString name = view->objectName();
    QString path = DeskbarChannelPath(name);
    if (path.isEmpty()) return -1;
    Message archive;
    view->Archive(&archive, true);
    Message request = Request(kDeskbarAddItem, name);
    request.AddString(kDeskbarArchiveField, QString::fromLatin1(archive.Flatten().toBase64()));
    qint64 pid = 0;
    if (!StartHost(name, &pid)) return -1;

    QElapsedTimer clock;
    clock.start();
    Message reply;
    int called = 0;
    while ((called = CallChannel(path, request, &reply, int(kHandOverMs - clock.elapsed()))) == 0 &&
           clock.elapsed() < kHandOverMs && Running(pid)) {
        QThread::msleep(kRetryPauseMs);  // the host is not listening yet
    }
    if (called != 1 || Result(reply, -1) != 0) return -1;
    if (id) reply.FindInt32(kDeskbarIdField, id);
    return 0;
}

int Deskbar::RemoveItem(const QString& name) {
    if (DeskbarHost* host = HostInThisProcess(name)) return host->RequestRemove();
    Message reply;
    int called = CallChannel(DeskbarChannelPath(name), Request(kDeskbarRemoveItem, name), &reply, kRemoveMs);
    return called == 1 ? Result(reply, -1) : -1;
}

}  // namespace platform
