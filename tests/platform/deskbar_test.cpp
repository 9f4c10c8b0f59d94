/*
 * Exercises the tray item host, its local channel and the replicant view together in one process.
 * The fixture points XDG_RUNTIME_DIR at a fresh private directory and registers a view class that
 * can be rebuilt from an archive; a test then starts a host and sends it messages. The host
 * answers from this thread's event loop, so client calls that block run on another thread while
 * the test keeps the loop turning. An added view travels as an archive, flattened and base64
 * encoded. Removal takes two steps: the host first asks to quit, and only its shutdown destroys
 * the view and releases the answer.
 */
#include "platform/deskbar.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLocalSocket>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QtEndian>

#include <future>

#include "platform/deskbar_host.h"
#include "platform/deskbar_protocol.h"
#include "platform/deskbar_replicant.h"
#include "platform/local_channel.h"
#include "platform/support/gui_application.h"

namespace {

using platform::DeskbarHost;
using platform::Message;

// The same string is registered with Instantiate and written as "add_on" in the archives, which
// ties an archive to the function that rebuilds it.
const QString kSignature = QStringLiteral("application/x-vnd.Tocsinet-test");

// A tray item that paints itself green and counts what happens to it.
class Probe : public platform::DeskbarReplicant {
public:
    // Static, because the host builds a Probe of its own that the test did not construct. SetUp
    // does not reset this count, so tests compare it with an earlier reading.
    static inline int alive = 0;
    static inline int pulses = 0;

    Probe(const QRect& frame, const QString& name) : DeskbarReplicant(frame, name) { ++alive; }
    explicit Probe(const Message& archive) : DeskbarReplicant(archive) {
        archive.FindString("note", &note);
        ++alive;
    }
    ~Probe() override { --alive; }

    // Gives null when the archive does not name this class; otherwise the caller receives an
    // object made with new.
    static DeskbarReplicant* Instantiate(const Message& archive) {
        return platform::ValidateInstantiation(archive, "Probe") ? new Probe(archive) : nullptr;
    }

    // The base class writes its part first and this class adds its own name under "class". The
    // archive is then expected to validate as "Probe" and as "DeskbarReplicant" alike.
    int Archive(Message* into, bool deep) const override {
        DeskbarReplicant::Archive(into, deep);
        into->AddString("class", "Probe");
        into->AddString("add_on", kSignature);
        into->AddString("note", note);
        return 0;
    }
    void AttachedToWindow() override { attached = true; }
    void Draw(QPainter& painter, const QRect&) override { painter.fillRect(rect(), Qt::green); }
    void MouseDown(const QPoint&) override {
        QPoint where;
        GetMouse(&where, &buttons);
        clicks++;
        int before = pulses;
        // The condition is never true, so the event loop turns for the whole of holdMs. A pulse
        // that came through during the click would show up as a difference from before.
        test_support::WaitUntil([] { return false; }, holdMs);  // as a menu would
        pulsesDuringClick += pulses - before;
    }
    void Pulse() override { ++pulses; }

    QString note = "made here";
    bool attached = false;
    int clicks = 0;
    int holdMs = 0;
    int pulsesDuringClick = 0;
    Qt::MouseButtons buttons;
};

class DeskbarTest : public test_support::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(runtime_.isValid());
        // LocalChannelPath gives an empty path for a directory that others may enter, so the mode
        // is set before any host or client asks for one.
        ASSERT_EQ(chmod(QFile::encodeName(runtime_.path()).constData(), 0700), 0);
        saved_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        platform::RegisterReplicant(kSignature, &Probe::Instantiate);
        // The counter is static and would otherwise carry over pulses from an earlier test.
        Probe::pulses = 0;
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", saved_); }

    static Message Archived(const QString& name, const QString& note = "from the archive") {
        // QRect built from two points includes both corners, so 0 to 16 makes a frame 17 pixels
        // wide and high. The probe dies on return and leaves the count of living probes as it was.
        Probe probe(QRect(QPoint(0, 0), QPoint(16, 16)), name);
        probe.note = note;
        Message archive;
        probe.Archive(&archive, true);
        return archive;
    }

    static Message Request(uint32_t what, const QString& name) {
        Message request(what);
        request.AddString(platform::kDeskbarNameField, name);
        return request;
    }

    // Sends request over the channel from another thread while the event loop turns
    // here; the call's result, with the reply's "result" in *result.
    static int Call(const QString& name, const Message& request, int32_t* result) {
        QString path = platform::LocalChannelPath(name);
        // The worker writes *result, so a caller may read it only after get() has returned.
        // Callers preset -2, which differs from the results they expect (-1, 0 and 1).
        auto call = std::async(std::launch::async, [path, request, result] {
            Message reply;
            int called = platform::CallChannel(path, request, &reply, 5000);
            reply.FindInt32(platform::kDeskbarResultField, result);
            return called;
        });
        // The client gives up after 5000 ms and this wait after 8000 ms, so a host that does not
        // answer ends the call before the wait runs out.
        test_support::WaitUntil(
            [&] { return call.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            8000);
        return call.get();
    }

    QTemporaryDir runtime_;
    QByteArray saved_;
};

TEST_F(DeskbarTest, TheChannelLivesInThePrivateRuntimeDirectory) {
    QString expected = QStringLiteral("%1/Tocsinet-%2").arg(runtime_.path()).arg(geteuid());
    EXPECT_EQ(platform::LocalChannelPath("Tocsinet"), expected);
    // The name becomes part of a file name in the runtime directory. An empty name, a slash, a
    // space or a line break must each yield an empty path.
    for (const char* unsafe : {"", "../Tocsinet", "a/b", "two words", "Tocsinet\n"}) {
        EXPECT_TRUE(platform::LocalChannelPath(unsafe).isEmpty()) << unsafe;
    }
}

TEST_F(DeskbarTest, FramesCarryWholeMessagesAndRefuseWhatIsNotOne) {
    Message sent(platform::kDeskbarHasItem);
    sent.AddString("name", "Tocsinet");
    QByteArray body = sent.Flatten();
    // A frame is a four-byte little-endian length followed by the body; the length counts the body
    // alone.
    QByteArray frame(4, '\0');
    qToLittleEndian<quint32>(quint32(body.size()), frame.data());
    frame += body;

    Message taken;
    // One byte short of a frame means "wait for more" (0), not an error (-1).
    QByteArray partial = frame.left(frame.size() - 1);
    EXPECT_EQ(platform::TakeChannelMessage(&partial, &taken), 0);
    QByteArray two = frame + frame;
    ASSERT_EQ(platform::TakeChannelMessage(&two, &taken), 1);
    EXPECT_EQ(taken.what, platform::kDeskbarHasItem);
    EXPECT_EQ(two, frame);  // the second frame waits its turn

    // The length alone is enough for a refusal: no byte of the body has arrived here.
    QByteArray huge(4, '\0');
    qToLittleEndian<quint32>(quint32(platform::kMaxChannelFrame + 1), huge.data());
    EXPECT_EQ(platform::TakeChannelMessage(&huge, &taken), -1);
    // The length is right and the body is not a message, so the refusal must come from reading the
    // body.
    QByteArray garbage = frame.left(4) + QByteArray(body.size(), '\x7f');
    EXPECT_EQ(platform::TakeChannelMessage(&garbage, &taken), -1);
}

TEST_F(DeskbarTest, OnlyOneHostPerItemAndAStaleSocketIsNoObstacle) {
    // A socket left behind by a host that died: bound, never listened to, never removed.
    QByteArray path = QFile::encodeName(platform::LocalChannelPath("Probe"));
    // Closing a bound Unix socket leaves its file in place, and a plain bind to that path would
    // then fail. Start has to get past the leftover file.
    int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.constData());
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(stale);

    DeskbarHost first("Probe");
    ASSERT_TRUE(first.Start());
    EXPECT_EQ(DeskbarHost::Current(), &first);
    DeskbarHost second("Probe");
    EXPECT_FALSE(second.Start());
    int32_t result = -2;
    // Asked after the second host failed to start, this also shows that the failed attempt left
    // the first host's socket working.
    EXPECT_EQ(Call("Probe", Request(platform::kDeskbarHasItem, "Probe"), &result), 1);
    EXPECT_EQ(result, 0);  // answering, but holding nothing yet
}

TEST_F(DeskbarTest, TheHostRebuildsTheViewShowsItAndRemovesIt) {
    DeskbarHost host("Probe");
    ASSERT_TRUE(host.Start());
    int quitRequests = 0;
    QObject::connect(&host, &DeskbarHost::QuitRequested, [&] { ++quitRequests; });

    Message add = Request(platform::kDeskbarAddItem, "Probe");
    add.AddString(platform::kDeskbarArchiveField,
                  QString::fromLatin1(Archived("Probe").Flatten().toBase64()));
    int32_t result = -2;
    ASSERT_EQ(Call("Probe", add, &result), 1);
    EXPECT_EQ(result, 0);
    // The cast holds because Probe::Instantiate is the function registered for this signature.
    auto* item = static_cast<Probe*>(host.Item());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->note, "from the archive");
    EXPECT_TRUE(item->attached);

    // The offscreen desktop has no tray: a small frameless window on top shows the view.
    ASSERT_FALSE(host.Tray());
    QWidget* window = host.FallbackWindow();
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window->size(), QSize(17, 17));
    EXPECT_EQ(item->window(), window);
    QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(window->geometry()));
    EXPECT_GT(window->x(), area.center().x());  // the top right corner

    // Two results are at work: Call returns 1 because a reply arrived, while -1 inside the reply
    // says that the host refused the second item.
    EXPECT_EQ(Call("Probe", add, &result), 1);
    EXPECT_EQ(result, -1);  // one item per host
    EXPECT_EQ(Call("Probe", Request(platform::kDeskbarHasItem, "Probe"), &result), 1);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Call("Probe", Request(platform::kDeskbarHasItem, "Other"), &result), 1);
    EXPECT_EQ(result, 0);

    // Removal: the host asks to end; once its loop is over it destroys the view and only
    // then answers the remover.
    QString path = platform::LocalChannelPath("Probe");
    // Call cannot be used here: it waits for the reply, which comes only after the Shutdown
    // further down.
    auto remove = std::async(std::launch::async, [path] {
        Message reply;
        int32_t removed = -2;
        if (platform::CallChannel(path, Request(platform::kDeskbarRemoveItem, "Probe"), &reply,
                                  5000) == 1)
            reply.FindInt32(platform::kDeskbarResultField, &removed);
        return removed;
    });
    ASSERT_TRUE(test_support::WaitUntil([&] { return quitRequests == 1; }));
    EXPECT_EQ(remove.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    int before = Probe::alive;
    // The remover's get() below blocks without turning the event loop, so Shutdown itself must get
    // the reply out.
    host.Shutdown();
    EXPECT_EQ(Probe::alive, before - 1);
    EXPECT_FALSE(host.HasItem());
    EXPECT_EQ(remove.get(), 0);
}

TEST_F(DeskbarTest, TheHostRefusesWhatIsNoValidItem) {
    DeskbarHost host("Probe");
    ASSERT_TRUE(host.Start());
    int32_t result = -2;

    Message notBase64 = Request(platform::kDeskbarAddItem, "Probe");
    notBase64.AddString(platform::kDeskbarArchiveField, "%%% not an archive %%%");
    Message otherClass = Request(platform::kDeskbarAddItem, "Probe");
    Message archive = Archived("Probe");
    Message foreign;
    foreign.AddString("class", "Other");
    foreign.AddString("add_on", kSignature);
    otherClass.AddString(platform::kDeskbarArchiveField,
                         QString::fromLatin1(foreign.Flatten().toBase64()));
    Message wrongName = Request(platform::kDeskbarAddItem, "Probe");
    wrongName.AddString(platform::kDeskbarArchiveField,
                        QString::fromLatin1(Archived("Other").Flatten().toBase64()));

    // The four cases fail at different points: text that is not base64, an archive of a class
    // Instantiate turns down, a valid view whose name differs from the requested one, and an
    // unknown command. Resetting result shows that each -1 came from its own reply.
    for (const Message& bad : {notBase64, otherClass, wrongName, Message(0x12345678)}) {
        result = -2;
        EXPECT_EQ(Call("Probe", bad, &result), 1);
        EXPECT_EQ(result, -1);
        EXPECT_FALSE(host.HasItem());
    }

    // A frame longer than the limit ends the connection without a reply.
    QString path = platform::LocalChannelPath("Probe");
    // The socket's blocking waits need a thread of their own while the host's loop turns here.
    // Success means disconnected with nothing left to read.
    auto oversized = std::async(std::launch::async, [path] {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(2000)) return false;
        char length[4];
        qToLittleEndian<quint32>(quint32(platform::kMaxChannelFrame + 1), length);
        socket.write(length, 4);
        socket.write(QByteArray(1000, 'x'));
        socket.waitForBytesWritten(2000);
        return socket.waitForDisconnected(3000) && socket.bytesAvailable() == 0;
    });
    test_support::WaitUntil(
        [&] { return oversized.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        6000);
    EXPECT_TRUE(oversized.get());
}

TEST_F(DeskbarTest, InTheHostsOwnProcessTheDeskbarTalksToItDirectly) {
    DeskbarHost host("Probe");
    ASSERT_TRUE(host.Start());
    int quitRequests = 0;
    QObject::connect(&host, &DeskbarHost::QuitRequested, [&] { ++quitRequests; });
    platform::Deskbar deskbar;
    // These calls run on the thread that serves the host, and nothing turns the loop between them,
    // so a request sent over the channel would find nobody to answer it.
    EXPECT_FALSE(deskbar.HasItem("Probe"));
    EXPECT_EQ(deskbar.RemoveItem("Probe"), -1);
    ASSERT_EQ(host.AddItem(Archived("Probe")), 0);
    EXPECT_TRUE(deskbar.HasItem("Probe"));
    EXPECT_EQ(deskbar.RemoveItem("Probe"), 0);
    EXPECT_EQ(quitRequests, 1);
    EXPECT_TRUE(host.HasItem());  // destroyed only once the event loop is over
}

TEST_F(DeskbarTest, WithoutAHostThereIsNoItem) {
    platform::Deskbar deskbar;
    EXPECT_FALSE(deskbar.HasItem("Probe"));
    EXPECT_EQ(deskbar.RemoveItem("Probe"), -1);
    EXPECT_EQ(deskbar.AddItem(nullptr), -1);
}

TEST(DeskbarReplicantTest, ArchivesNameAndFrameAndPulsesOnceAttached) {
    test_support::GuiApplication();
    // Both corners count: 2 to 18 and 3 to 19 give 17 by 17, the size expected of the copy below.
    Probe probe(QRect(QPoint(2, 3), QPoint(18, 19)), "Probe");
    Message archive;
    probe.Archive(&archive, true);
    EXPECT_TRUE(platform::ValidateInstantiation(archive, "Probe"));
    EXPECT_TRUE(platform::ValidateInstantiation(archive, "DeskbarReplicant"));
    EXPECT_FALSE(platform::ValidateInstantiation(archive, "Prob"));
    Probe copy(archive);
    EXPECT_EQ(copy.objectName(), "Probe");
    EXPECT_EQ(copy.geometry(), QRect(2, 3, 17, 17));

    Message damaged;
    // The four edges describe a frame far too large for a tray item; the view must fall back to 16
    // by 16 at the origin.
    for (int edge : {0, 0, 100000, 100000}) damaged.AddInt32("_frame", edge);
    EXPECT_EQ(Probe(damaged).geometry(), QRect(0, 0, 16, 16));

    Probe::pulses = 0;
    probe.SetPulseRate(20000);
    EXPECT_EQ(probe.PulseRate(), 20000);
    EXPECT_TRUE(test_support::WaitUntil([] { return Probe::pulses >= 2; }));

    // No pulse while a click is being handled.
    probe.holdMs = 100;
    // Returns only after MouseDown has held the loop for 100 ms, several pulses' worth at this
    // rate. The wait below then shows that pulsing resumes.
    probe.DeliverMouseDown(QPoint(40, 50), Qt::RightButton);
    EXPECT_EQ(probe.clicks, 1);
    EXPECT_EQ(probe.buttons, Qt::RightButton);
    EXPECT_EQ(probe.pulsesDuringClick, 0);
    int before = Probe::pulses;
    EXPECT_TRUE(test_support::WaitUntil([before] { return Probe::pulses > before; }));

    probe.SetPulseRate(0);
    EXPECT_EQ(probe.PulseRate(), 0);
}

}  // namespace
