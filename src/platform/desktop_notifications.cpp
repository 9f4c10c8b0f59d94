/*
 * Sends notifications over the session bus and passes the server's signals on in a safe order for
 * receivers. Notify counts a call as unanswered until its reply comes; the reply adds the id to
 * open_, runs the caller's callback and then releases signals that were held for that id. Both
 * signal slots ask IsEarly first and park a signal in early_ when its id may belong to a reply
 * still on the way.
 */
#include "platform/desktop_notifications.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

constexpr uchar kUrgencyCritical = 2;
constexpr int kNeverExpires = 0;

// The "image-data" hint: width, height, row stride, alpha, bits per sample, channels,
// bytes (RGBA, 8 bits each).
struct ImageData {
    QImage image;
};

QDBusArgument& operator<<(QDBusArgument& argument, const ImageData& data) {
    // The conversion fixes the layout that the numbers below describe: four bytes per pixel, so a
    // 16 x 16 image has a stride of 64 and 1024 bytes of data.
    QImage rgba = data.image.convertToFormat(QImage::Format_RGBA8888);
    argument.beginStructure();
    argument << rgba.width() << rgba.height() << int(rgba.bytesPerLine()) << true << 8 << 4
             << QByteArray(reinterpret_cast<const char*>(rgba.constBits()),
                           int(rgba.sizeInBytes()));
    argument.endStructure();
    return argument;
}

// Registering the type with Qt D-Bus needs a reading operator too; this one extracts nothing, as
// images are only sent here.
const QDBusArgument& operator>>(const QDBusArgument& argument, ImageData&) { return argument; }

}  // namespace

}  // namespace platform

// The macro has to stand outside any namespace, and ahead of the code that puts an ImageData into
// a QVariant.
Q_DECLARE_METATYPE(platform::ImageData)

namespace platform {

DesktopNotifications& DesktopNotifications::Instance() {
    static DesktopNotifications* instance = new DesktopNotifications;  // lives as long as the bus
    return *instance;
}

DesktopNotifications::DesktopNotifications() {
    // Has to happen before the first Notify with an image: Qt D-Bus cannot marshal an unregistered
    // type.
    qDBusRegisterMetaType<ImageData>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(OnActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(OnClosed(uint, uint)));
}

void DesktopNotifications::Notify(const Notification& n, std::function<void(uint id)> answer) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Here the callback runs before Notify returns; with a bus it runs later, from the event
        // loop.
        answer(0);
        return;
    }
    QVariantMap hints;
    if (n.keep) {
        // The constant is a uchar so that the hint travels as a D-Bus byte, the type the
        // notification specification gives urgency.
        hints.insert(QStringLiteral("urgency"), QVariant::fromValue(kUrgencyCritical));
        hints.insert(QStringLiteral("resident"), true);
    }
    if (!n.image.isNull())
        hints.insert(QStringLiteral("image-data"), QVariant::fromValue(ImageData{n.image}));
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The zero replaces no earlier notification; a timeout of -1 leaves the duration to the
    // server.
    call << n.appName << uint(0) << n.appIcon << n.summary << n.body << n.actions << hints
         << (n.keep ? kNeverExpires : -1);
    ++unanswered_;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, answer](QDBusPendingCallWatcher* w) {
                QDBusPendingReply<uint> reply = *w;
                w->deleteLater();
                const uint id = reply.isValid() ? reply.value() : 0;
                // The id enters open_ before Answered runs, or the released signals would count as
                // early again. The callback comes in between, so the receiver knows the id before
                // any signal for it.
                --unanswered_;
                if (id != 0) open_.insert(id);
                answer(id);
                Answered(id);
            });
}

// With one call out and only 7 in open_, a signal for 7 passes and one for 8 waits. With no call
// out, nothing waits.
bool DesktopNotifications::IsEarly(uint id) const { return unanswered_ > 0 && !open_.contains(id); }

// Also runs with id 0 after a failed call: that releases nothing, but the last outstanding answer
// still empties the list.
void DesktopNotifications::Answered(uint id) {
    // Taken out first: a receiver may send a notification again while its signal goes out.
    QList<EarlySignal> now;
    for (auto it = early_.begin(); it != early_.end();) {
        if (it->id == id) {
            now << *it;
            it = early_.erase(it);
        } else {
            ++it;
        }
    }
    if (unanswered_ == 0) early_.clear();  // the rest were other programs' notifications
    for (const EarlySignal& s : now) {
        if (s.closed)
            OnClosed(s.id, s.reason);
        else
            OnActionInvoked(s.id, s.key);
    }
}

void DesktopNotifications::Close(uint id) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                       QStringLiteral("CloseNotification"));
    call << id;
    QDBusConnection::sessionBus().asyncCall(call);
}

void DesktopNotifications::OnActionInvoked(uint id, const QString& key) {
    if (IsEarly(id)) {
        early_.append({id, false, 0, key});
        return;
    }
    emit ActionInvoked(id, key);
}

void DesktopNotifications::OnClosed(uint id, uint reason) {
    if (IsEarly(id)) {
        early_.append({id, true, reason, QString()});
        return;
    }
    open_.remove(id);
    emit Closed(id, reason);
}

}  // namespace platform
