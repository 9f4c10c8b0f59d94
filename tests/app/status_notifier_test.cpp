// Today's trays: the tray host run for real under Xvfb (and weston's headless Wayland)
// on a private session bus, with a
// StatusNotifierWatcher and host written here on Qt D-Bus. The item registers, is titled
// "Tocsinet", hands over crisp pixmaps at the sizes trays use (at scale 1 and 2), exports
// its menu (com.canonical.dbusmenu) whose entries run Edit, About and Exit, and answers
// Activate and ContextMenu as the tray's clicks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "app/deskbar_icons.h"
#include "app/support/program_home.h"
#include "platform/bitmap.h"
#include "platform/crisp_icon.h"
#include "platform/support/gui_application.h"

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kItem = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenu = QStringLiteral("com.canonical.dbusmenu");

// The watcher a panel runs: items register with it, and it says that a host is there.
class TestWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ HostRegistered)
    Q_PROPERTY(int ProtocolVersion READ Protocol)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ Items)

public:
    bool HostRegistered() const { return true; }
    int Protocol() const { return 0; }
    QStringList Items() const { return items; }

    QStringList items;  // "service" as the item gave it; the sender when it gave a path

public slots:
    // Qt D-Bus fills in a trailing QDBusMessage parameter itself; the caller sends just the
    // string.
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
        // Tests use the stored value as a call's destination, so it must be a bus name. A sender
        // ":1.5" that registers "/StatusNotifierItem" is stored as ":1.5", the same as if it had
        // given that name.
        items << (service.startsWith('/') ? message.service() : service);
        emit StatusNotifierItemRegistered(items.last());
    }
    // Does nothing, but being exported it gives a caller a normal reply instead of an unknown
    // method error.
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierHostRegistered();
};

struct MenuItem {
    int id = 0;
    QString label;
    QString type;
};

// The children of a dbusmenu layout (ia{sv}av).
std::vector<MenuItem> Children(const QDBusArgument& layout) {
    std::vector<MenuItem> items;
    int id;
    QVariantMap properties;
    // QDBusArgument is read front to back, so the calls must follow the signature exactly: id,
    // properties, then the array of children.
    layout.beginStructure();
    layout >> id >> properties;
    layout.beginArray();
    while (!layout.atEnd()) {
        QDBusVariant child;
        layout >> child;
        // Each child comes wrapped in a variant, and its value is again a layout structure that
        // has to be read piece by piece.
        const QDBusArgument childLayout = child.variant().value<QDBusArgument>();
        MenuItem item;
        QVariantMap childProperties;
        childLayout.beginStructure();
        childLayout >> item.id >> childProperties;
        childLayout.endStructure();  // its own children (none) are not read
        // A missing property reads as an empty string. That matters for the type, which dbusmenu
        // lets a sender leave out for an ordinary entry.
        item.label = childProperties.value("label").toString();
        item.type = childProperties.value("type").toString();
        items.push_back(item);
    }
    layout.endArray();
    layout.endStructure();
    return items;
}

struct Pixmap {
    int width = 0;
    int height = 0;
    QByteArray argb;  // network byte order, row by row
};

// Reads an array of structures of width, height and bytes, a(iiay) in D-Bus terms. Sizes are taken
// as sent; the caller compares them with the byte count before it uses ToImage.
std::vector<Pixmap> Pixmaps(const QVariant& value) {
    std::vector<Pixmap> pixmaps;
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        Pixmap pixmap;
        argument.beginStructure();
        argument >> pixmap.width >> pixmap.height >> pixmap.argb;
        argument.endStructure();
        pixmaps.push_back(pixmap);
    }
    argument.endArray();
    return pixmaps;
}

QImage ToImage(const Pixmap& pixmap) {
    QImage image(pixmap.width, pixmap.height, QImage::Format_ARGB32);
    const auto* bytes = reinterpret_cast<const uchar*>(pixmap.argb.constData());
    for (int y = 0; y < pixmap.height; ++y)
        for (int x = 0; x < pixmap.width; ++x) {
            // Needs at least 4 * width * height bytes. In a 16 pixel wide image, pixel (1, 2)
            // starts at byte 4 * (2 * 16 + 1) = 132.
            const uchar* p = bytes + 4 * (y * pixmap.width + x);
            // Network order puts alpha first, then red, green and blue, while qRgba takes alpha
            // last. Building the value this way gives the same image on little and big endian
            // machines.
            image.setPixel(x, y, qRgba(p[1], p[2], p[3], p[0]));
        }
    return image;
}

bool Eventually(const std::function<bool()>& done, int timeoutMs) {
    // Events are processed during the wait, so the watcher, which lives in this thread, can answer
    // the host meanwhile.
    return test_support::WaitUntil(done, timeoutMs);
}

// The display the host runs on: X11 (Xvfb) at scale 1 or 2, or Wayland (weston's
// headless backend), where only the D-Bus side can be looked at from here.
struct Session {
    int scale;
    bool wayland;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter in its
// output.
void PrintTo(const Session& session, std::ostream* out) {
    *out << (session.wayland ? "Wayland" : "X11") << " at scale " << session.scale;
}

std::string SessionName(const ::testing::TestParamInfo<Session>& info) {
    // Test names may not contain spaces, so PrintTo's wording cannot serve here. Session{2, false}
    // becomes "X11_x2".
    return std::string(info.param.wayland ? "Wayland" : "X11") + "_x" +
           std::to_string(info.param.scale);
}

// Runs the real program against a display, a bus and a watcher that belong to this test alone.
// They start in that order, since the program needs the display and registers with the watcher
// over the bus. service_ is set last, so while it is empty no item is known to have registered.
class StatusNotifierTest : public ::testing::TestWithParam<Session> {
protected:
    void SetUp() override {
        test_support::GuiApplication();
        for (const char* tool : {"Xvfb", "dbus-daemon", "xdotool"}) {
            // A skip returns from SetUp, but GoogleTest still calls TearDown, which must therefore
            // cope with processes that were never started.
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        }
        if (GetParam().wayland && QStandardPaths::findExecutable("weston").isEmpty())
            GTEST_SKIP() << "weston is not installed";
        // An ASSERT inside a helper returns only from that helper; this wrapper makes its failure
        // end SetUp as well.
        ASSERT_NO_FATAL_FAILURE(PrepareProgramHome(home_));
        const QString runtime = RuntimeDir(home_);
        if (GetParam().wayland) {
            ASSERT_NO_FATAL_FAILURE(StartHeadlessWeston(display_, runtime, "wayland-sni-test"));
        } else {
            // With -displayfd, Xvfb picks a free display number itself and writes it to the given
            // descriptor, here standard output. A line of "99" becomes the display ":99" below.
            display_.start("Xvfb",
                           {"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"});
            ASSERT_TRUE(Eventually(
                [this] { return display_.canReadLine() || display_.waitForReadyRead(50); }, 10000));
            x11Display_ = ":" + QString::fromLatin1(display_.readLine()).trimmed();
        }
        // The daemon stays in the foreground so that this QProcess keeps hold of it and can end
        // it. Its address arrives as a line on standard output.
        bus_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        ASSERT_TRUE(
            Eventually([this] { return bus_.canReadLine() || bus_.waitForReadyRead(50); }, 10000));
        address_ = QString::fromLatin1(bus_.readLine()).trimmed();
        // A named connection, separate from the process's usual session bus. TearDown closes it
        // under the same name.
        connection_ =
            std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, "sni-test"));
        ASSERT_TRUE(connection_->isConnected());
        ASSERT_TRUE(connection_->registerObject("/StatusNotifierWatcher", &watcher_,
                                                QDBusConnection::ExportAllSlots |
                                                    QDBusConnection::ExportAllProperties |
                                                    QDBusConnection::ExportAllSignals));
        // The name is claimed after the object is exported, so anyone who sees the watcher appear
        // can call it at once.
        ASSERT_TRUE(connection_->registerService(kWatcher));
        ASSERT_TRUE(connection_->registerService(
            QStringLiteral("org.kde.StatusNotifierHost-%1").arg(getpid())));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (GetParam().wayland) {
            // Without DISPLAY the program cannot end up on an X server inherited from the test's
            // surroundings.
            environment.remove("DISPLAY");
            environment.insert("WAYLAND_DISPLAY", "wayland-sni-test");
            environment.insert("QT_QPA_PLATFORM", "wayland");
        } else {
            environment.insert("DISPLAY", x11Display_);
            environment.insert("QT_QPA_PLATFORM", "xcb");
        }
        environment.insert("DBUS_SESSION_BUS_ADDRESS", address_);
        environment.insert("XDG_RUNTIME_DIR", runtime);
        environment.insert("XDG_CONFIG_HOME", home_.filePath("config"));
        environment.insert("QT_SCALE_FACTOR", QString::number(GetParam().scale));
        // GStreamer passes over elements of rank NONE when it picks a sink by itself, so the
        // program does not choose one of these sound outputs.
        environment.insert("GST_PLUGIN_FEATURE_RANK",
                           "pulsesink:NONE,alsasink:NONE,pipewiresink:NONE");
        environment_ = environment;
        // The launched process is expected to end with 0 while the item goes on living, so this
        // QProcess is no handle on the tray host. That is why TearDown stops the host with a
        // second launch.
        QProcess start;
        start.setProcessEnvironment(environment);
        start.start(home_.filePath("tocsinet"), {});
        // The watcher answers the host's calls from this event loop: no blocking wait.
        ASSERT_TRUE(Eventually([&] { return start.state() == QProcess::NotRunning; }, 20000));
        ASSERT_EQ(start.exitCode(), 0) << start.readAllStandardError().toStdString();
        ASSERT_TRUE(Eventually([this] { return !watcher_.items.isEmpty(); }, 10000))
            << "the item registers";
        service_ = watcher_.items.first();
    }

    void TearDown() override {
        // The host is asked to quit while its bus and display are still up. With no registered
        // item there is nothing to ask.
        if (!service_.isEmpty()) {
            QProcess quit;
            quit.setProcessEnvironment(environment_);
            quit.start(home_.filePath("tocsinet"), {"--quit"});
            Eventually([&] { return quit.state() == QProcess::NotRunning; }, 20000);
        }
        connection_.reset();
        // Resetting the pointer drops only a handle; the connection itself stays open until it is
        // closed by name.
        QDBusConnection::disconnectFromBus("sni-test");
        for (QProcess* process : {&bus_, &display_}) {
            // For a process that never started these calls have no effect. A running one gets five
            // seconds to end before it is killed.
            process->terminate();
            if (!process->waitForFinished(5000)) process->kill();
        }
    }

    QVariantMap ItemProperties() {
        QDBusMessage call = QDBusMessage::createMethodCall(
            service_, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "GetAll");
        call << kItem;
        // Blocks for up to 5 seconds without running this thread's event loop, so the watcher
        // answers nothing in that time.
        QDBusMessage reply = connection_->call(call, QDBus::Block, 5000);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        // value(0) gives an invalid variant when the reply has no arguments, so a failed call
        // leads to an empty map and not to an index out of range.
        return qdbus_cast<QVariantMap>(reply.arguments().value(0));
    }

    QDBusMessage CallItem(const QString& method, const QVariantList& arguments) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(service_, "/StatusNotifierItem", kItem, method);
        call.setArguments(arguments);
        // Error replies are returned too; the caller has to check the type.
        return connection_->call(call, QDBus::Block, 5000);
    }

    // The host's visible top-level windows on the display.
    QStringList Windows(const QString& name = QString()) {
        QProcess search;
        search.setProcessEnvironment(environment_);
        QStringList arguments = {"search", "--onlyvisible"};
        // The bus knows which process owns the item's name, and that gives the host's process id.
        const QString host =
            QString::number(connection_->interface()->servicePid(service_).value());
        // A name is a regular expression matched against all windows on the display; without one,
        // the search is limited to the host's process.
        arguments << (name.isEmpty() ? QStringList{"--pid", host} : QStringList{"--name", name});
        search.start("xdotool", arguments);
        search.waitForFinished(5000);
        // xdotool prints one window id per line, so no match gives an empty list.
        return QString::fromLatin1(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }

    // Presses key in window (focused first: there is no window manager), or wherever
    // the keyboard is grabbed.
    void Key(const QString& key, const QString& window = QString()) {
        QProcess press;
        press.setProcessEnvironment(environment_);
        QStringList arguments;
        if (!window.isEmpty())
            arguments << "windowfocus"
                      << "--sync" << window;
        // xdotool carries out chained commands in turn, and --sync holds the key back until the
        // focus has moved.
        press.start("xdotool", arguments << "key" << key);
        press.waitForFinished(5000);
    }

    QTemporaryDir home_;
    QProcess display_;  // Xvfb or weston
    QProcess bus_;
    QString x11Display_;
    QString address_;
    std::unique_ptr<QDBusConnection> connection_;
    TestWatcher watcher_;
    QString service_;
    QProcessEnvironment environment_;
};

TEST_P(StatusNotifierTest, RegistersWithTitleCrispPixmapsAndItsMenu) {
    const QVariantMap properties = ItemProperties();
    EXPECT_EQ(properties.value("Title").toString(), "Tocsinet");
    EXPECT_EQ(properties.value("Status").toString(), "Active");
    const QString menu = properties.value("Menu").value<QDBusObjectPath>().path();
    // By convention an item reports this path when it has no exported menu.
    EXPECT_NE(menu, "/NO_DBUSMENU");
    EXPECT_FALSE(properties.value("ItemIsMenu").toBool()) << "a click goes to the program";

    // Every pixmap is the face scaled by a whole number and centred; the sizes trays use
    // are all there.
    const QImage face = platform::Bitmap(InactiveIconBits, 16, 16).Image();
    const QImage active = platform::Bitmap(ActiveIconBits, 16, 16).Image();
    std::set<int> sizes;
    for (const Pixmap& pixmap : Pixmaps(properties.value("IconPixmap"))) {
        SCOPED_TRACE(pixmap.width);
        ASSERT_EQ(pixmap.width, pixmap.height);
        ASSERT_EQ(pixmap.argb.size(), 4 * pixmap.width * pixmap.height);
        const QImage image = ToImage(pixmap);
        EXPECT_TRUE(image == platform::CrispImage(face, pixmap.width) ||
                    image == platform::CrispImage(active, pixmap.width))
            << "the face, or the active image of a check";
        sizes.insert(pixmap.width);
    }
    std::string got;
    for (int size : sizes) got += std::to_string(size) + " ";
    // 16, 22 and 24 at scale 2 are 32, 44 and 48.
    for (int size : {16, 22, 24, 32, 44, 48})
        EXPECT_TRUE(sizes.count(size)) << size << " in " << got;

    // The menu holds Edit, About, a separator and Exit.
    QDBusMessage call = QDBusMessage::createMethodCall(service_, menu, kMenu, "GetLayout");
    // Asks from the root entry (0), to any depth (-1), with no limit on the properties. The reply
    // holds a revision first and the layout second.
    call << 0 << -1 << QStringList();
    QDBusMessage reply = connection_->call(call, QDBus::Block, 5000);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    std::vector<MenuItem> items = Children(reply.arguments().at(1).value<QDBusArgument>());
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].label, "Edit");
    EXPECT_EQ(items[1].label, "About");
    EXPECT_EQ(items[2].type, "separator");
    EXPECT_EQ(items[3].label, "Exit");
    // The host chooses the ids, so they are taken from the layout for the events sent below.
    std::map<QString, int> ids = {
        {"Edit", items[0].id}, {"About", items[1].id}, {"Exit", items[3].id}};

    if (GetParam().wayland) return;  // the windows below are looked at through X11
    auto click = [&](const char* label) {
        QDBusMessage event = QDBusMessage::createMethodCall(service_, menu, kMenu, "Event");
        // The types must match the signature isvu: QDBusVariant sends the 0 as a variant and not
        // as a plain integer, and 0u makes the timestamp unsigned.
        event << ids[label] << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0))
              << 0u;
        connection_->call(event, QDBus::Block, 5000);
    };
    click("About");
    EXPECT_TRUE(Eventually([this] { return !Windows("^About\\.\\.\\.$").isEmpty(); }, 5000))
        << "About ran";
    click("Edit");
    EXPECT_TRUE(Eventually([this] { return !Windows("^Tocsinet editor$").isEmpty(); }, 5000))
        << "Edit ran";
    // The windows open before Exit serve as the baseline: the alert is recognised as the one id
    // that is not among them, without relying on its title.
    const QStringList open = Windows();
    click("Exit");
    ASSERT_TRUE(Eventually([&] { return Windows().size() == open.size() + 1; }, 5000))
        << "Exit asks first";
    QString question;
    for (const QString& window : Windows())
        if (!open.contains(window)) question = window;
    Key("Return", question);  // the default answer, "No"
    EXPECT_TRUE(Eventually([&] { return Windows().size() == open.size(); }, 5000));
    EXPECT_TRUE(connection_->interface()->isServiceRegistered(service_)) << "answered No, it stays";
}

// Activate is the primary click (no function); ContextMenu the secondary one: the menu.
// The windows that clicks open are looked at through X11.
using StatusNotifierClickTest = StatusNotifierTest;

TEST_P(StatusNotifierClickTest, ActivateAndContextMenuAreTheTraysClicks) {
    EXPECT_EQ(CallItem("Activate", {10, 10}).type(), QDBusMessage::ReplyMessage);
    QElapsedTimer wait;
    // There is no event to wait for when nothing should happen, so half a second is given for a
    // window to show up.
    wait.start();
    while (wait.elapsed() < 500) test_support::ProcessPending();
    EXPECT_TRUE(Windows().isEmpty()) << "the primary click opens nothing";
    QDBusMessage reply = CallItem("ContextMenu", {10, 10});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_TRUE(Eventually([this] { return Windows().size() == 1; }, 5000)) << "the menu opened";
    // No window is named because the open menu has grabbed the keyboard.
    Key("Escape");
    EXPECT_TRUE(Eventually([this] { return Windows().isEmpty(); }, 5000));
}

INSTANTIATE_TEST_SUITE_P(Session, StatusNotifierTest,
                         ::testing::Values(Session{1, false}, Session{2, false}, Session{1, true}),
                         SessionName);
// The alias gives this test a suite name of its own, so it can be run for the X11 sessions alone;
// Windows and Key depend on xdotool.
INSTANTIATE_TEST_SUITE_P(Session, StatusNotifierClickTest,
                         ::testing::Values(Session{1, false}, Session{2, false}), SessionName);

}  // namespace

#include "status_notifier_test.moc"
