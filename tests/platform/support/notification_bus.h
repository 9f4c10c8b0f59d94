// A private session bus for a test, with the test notification server on it: a
// dbus-daemon of its own (so the machine's desktop is never touched) whose address
// becomes DBUS_SESSION_BUS_ADDRESS of this process (before Qt first connects to the
// session bus) and of the programs it starts. Notifications() collects what the server
// was sent; Invoke and Dismiss play the user's part, CloseAtOnce a server that shows nothing.
#pragma once

#include <QProcess>
#include <QStringList>

#include "platform/support/gui_application.h"

namespace test_support {

class NotificationBus {
public:
    // withServer false: the bus alone, no notification server on it.
    explicit NotificationBus(bool withServer = true) {
        bus_.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                    QStringLiteral("--print-address")});
        if (!bus_.waitForReadyRead(5000)) return;
        address_ = QString::fromUtf8(bus_.readLine()).trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
        if (!withServer) {
            ready_ = true;
            return;
        }
        server_.start(QStringLiteral(NOTIFICATION_TEST_SERVER), {});
        ready_ =
            WaitUntil([this] { return Read(), lines_.contains(QStringLiteral("ready")); }, 5000);
    }
    ~NotificationBus() {
        for (QProcess* process : {&server_, &bus_}) {
            process->kill();
            process->waitForFinished(3000);
        }
    }

    bool Ready() const { return ready_; }
    const QString& Address() const { return address_; }

    // The "notify" lines so far, each split into its fields (without "notify").
    QList<QStringList> Notifications() {
        Read();
        QList<QStringList> sent;
        for (const QString& line : lines_)
            if (line.startsWith(QStringLiteral("notify\t"))) sent << line.split('\t').mid(1);
        return sent;
    }
    // The ids the program closed.
    QStringList Closed() {
        Read();
        QStringList closed;
        for (const QString& line : lines_)
            if (line.startsWith(QStringLiteral("close\t"))) closed << line.mid(6);
        return closed;
    }
    void Invoke(const QString& id, const QString& key) { Tell("invoke " + id + " " + key); }
    void Dismiss(const QString& id) { Tell("dismiss " + id); }
    // Do not disturb from now on: the server closes each notification before it answers.
    bool CloseAtOnce() {
        Tell(QStringLiteral("quiet"));
        return WaitUntil([this] { return Read(), lines_.contains(QStringLiteral("quiet")); }, 5000);
    }

private:
    void Read() {
        server_.waitForReadyRead(10);
        while (server_.canReadLine()) lines_ << QString::fromUtf8(server_.readLine()).chopped(1);
    }
    void Tell(const QString& command) {
        server_.write((command + "\n").toUtf8());
        server_.waitForBytesWritten(1000);
    }

    QProcess bus_;
    QProcess server_;
    QString address_;
    QStringList lines_;
    bool ready_ = false;
};

}  // namespace test_support
