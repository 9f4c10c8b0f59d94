// A notification server for tests: takes org.freedesktop.Notifications on the session
// bus it is given (a private dbus-daemon), writes each call it receives to standard
// output as a tab-separated line, and on standard input takes the user's part:
//   invoke ID KEY    the user chose the action KEY (ActionInvoked)
//   dismiss ID       the user closed the notification (NotificationClosed, reason 2)
//   quiet            do not disturb: each later notification is closed at once, its
//                    NotificationClosed (reason 1) sent before the answer to Notify
// Lines out: "ready", "notify ID APP ICON SUMMARY BODY ACTIONS URGENCY RESIDENT TIMEOUT
// IMAGE" (actions joined by "|", IMAGE "WxH" or "none"), "close ID", "quiet" (taken). A line break
// in a field is written as the two characters "\n".
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSocketNotifier>
#include <QStringList>
#include <QTextStream>
#include <QVariantMap>

#include <unistd.h>
#include <cstdio>

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// One line; a line break inside a field is written as "\n".
void Say(const QStringList& fields) {
    QString line = fields.join('\t').replace('\n', QStringLiteral("\\n"));
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString ImageSize(const QVariantMap& hints) {
    if (!hints.contains(QStringLiteral("image-data"))) return QStringLiteral("none");
    const QDBusArgument argument = hints.value(QStringLiteral("image-data")).value<QDBusArgument>();
    int width = 0;
    int height = 0;
    argument.beginStructure();
    argument >> width >> height;
    return QStringLiteral("%1x%2").arg(width).arg(height);
}

}  // namespace

class Server : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    void Emit(const QString& name, const QVariantList& arguments) {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, name);
        signal.setArguments(arguments);
        QDBusConnection::sessionBus().send(signal);
    }

public slots:
    QStringList GetCapabilities() {
        return {QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("persistence")};
    }
    QString GetServerInformation(QString& vendor, QString& version, QString& protocolVersion) {
        vendor = QStringLiteral("tocsinet tests");
        version = QStringLiteral("1");
        protocolVersion = QStringLiteral("1.2");  // of the notification protocol
        return QStringLiteral("notification_test_server");
    }
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints,
                int timeout) {
        uint id = replaces ? replaces : ++last_;
        Say({QStringLiteral("notify"), QString::number(id), app, icon, summary, body,
             actions.join('|'), QString::number(hints.value(QStringLiteral("urgency"), 1).toInt()),
             hints.value(QStringLiteral("resident")).toBool() ? QStringLiteral("resident")
                                                              : QStringLiteral("-"),
             QString::number(timeout), ImageSize(hints)});
        if (quiet_) Emit(QStringLiteral("NotificationClosed"), {id, uint(1)});
        return id;
    }
    void CloseNotification(uint id) {
        Say({QStringLiteral("close"), QString::number(id)});
        Emit(QStringLiteral("NotificationClosed"), {id, uint(3)});
    }

public:
    bool quiet_ = false;  // do not disturb

private:
    uint last_ = 0;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    Server server;
    if (!bus.registerObject(kPath, &server, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "notification_test_server: cannot take the name\n");
        return 1;
    }
    Say({QStringLiteral("ready")});
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[256];
        ssize_t length = read(STDIN_FILENO, line, sizeof line - 1);
        if (length <= 0) {
            app.quit();
            return;
        }
        line[length] = '\0';
        for (const QString& command : QString::fromUtf8(line).split('\n', Qt::SkipEmptyParts)) {
            QStringList words = command.split(' ', Qt::SkipEmptyParts);
            if (words.size() == 3 && words[0] == "invoke") {
                server.Emit(QStringLiteral("ActionInvoked"), {words[1].toUInt(), words[2]});
            } else if (words.size() == 2 && words[0] == "dismiss") {
                server.Emit(QStringLiteral("NotificationClosed"), {words[1].toUInt(), uint(2)});
            } else if (words == QStringList{QStringLiteral("quiet")}) {
                server.quiet_ = true;
                Say({QStringLiteral("quiet")});
            }
        }
    });
    return app.exec();
}

#include "notification_test_server.moc"
