#include "platform/deskbar.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <cerrno>

#include "platform/deskbar_host.h"
#include "platform/deskbar_protocol.h"
#include "platform/local_channel.h"

namespace platform {
namespace {

constexpr int kAnswerMs = 3000;     // HasItem
constexpr int kHandOverMs = 15000;  // AddItem: the host's start and the view's rebuilding
constexpr int kRemoveMs = 60000;    // RemoveItem: the view's destructor may take a while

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

// Starts the host with the write end of a pipe; *ready is the read end (close-on-exec),
// on which the host reports that it listens.
bool StartHost(const QString& name, int* ready) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    // The write end alone goes to the host.
    fcntl(ends[1], F_SETFD, 0);
    QProcess host;
    host.setProgram(QCoreApplication::applicationFilePath());
    host.setArguments({QStringLiteral("--deskbar"), name});
    host.setWorkingDirectory(QCoreApplication::applicationDirPath());
    host.setStandardInputFile(QProcess::nullDevice());
    host.setStandardOutputFile(QProcess::nullDevice());
    host.setStandardErrorFile(QProcess::nullDevice());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kDeskbarReadyFdVariable), QString::number(ends[1]));
    host.setProcessEnvironment(environment);
    bool started = host.startDetached();
    close(ends[1]);
    if (!started) {
        close(ends[0]);
        return false;
    }
    *ready = ends[0];
    return true;
}

// Waits up to timeoutMs for the host's report on ready: true when it listens, false when
// it ended (or closed the pipe) without listening, or did not report in time.
bool WaitUntilListening(int ready, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        struct pollfd wait = {ready, POLLIN, 0};
        int left = int(qMax<qint64>(0, timeoutMs - clock.elapsed()));
        int polled = poll(&wait, 1, left);
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return false;
        char report = 0;
        ssize_t got = read(ready, &report, 1);
        if (got < 0 && errno == EINTR) continue;
        return got == 1 && report == kDeskbarListening;
    }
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
    int called =
        CallChannel(DeskbarChannelPath(name), Request(kDeskbarHasItem, name), &reply, kAnswerMs);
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
    int ready = -1;
    if (!StartHost(name, &ready)) return -1;
    QElapsedTimer clock;
    clock.start();
    // A host that did not start listening may have met one that holds the item: the
    // channel gives the answer either way.
    WaitUntilListening(ready, kHandOverMs);
    close(ready);
    Message reply;
    int called =
        CallChannel(path, request, &reply, int(qMax<qint64>(1, kHandOverMs - clock.elapsed())));
    if (called != 1 || Result(reply, -1) != 0) return -1;
    if (id) reply.FindInt32(kDeskbarIdField, id);
    return 0;
}

int Deskbar::RemoveItem(const QString& name) {
    if (DeskbarHost* host = HostInThisProcess(name)) return host->RequestRemove();
    Message reply;
    int called =
        CallChannel(DeskbarChannelPath(name), Request(kDeskbarRemoveItem, name), &reply, kRemoveMs);
    return called == 1 ? Result(reply, -1) : -1;
}

}  // namespace platform
