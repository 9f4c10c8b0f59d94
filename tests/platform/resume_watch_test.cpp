/*
 * Checks that ResumeWatch reports a wake-up only when the owner of the logind name says so. The
 * tests point the system bus address at a private bus, or at nothing, before they make the watch.
 * Signals are sent from separate connections, and a counter on Resumed shows which ones got
 * through.
 */
#include "platform/resume_watch.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>

#include "platform/support/gui_application.h"
#include "platform/support/notification_bus.h"

namespace {

// A private bus stands in for the system bus; a connection of the test's own plays logind.
class ResumeWatchTest : public test_support::GuiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus_.Ready());
        // Set before the watch is made, because the address is read when a connection is opened.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus_.Address().toUtf8());
    }

    // ASSERT_TRUE needs a void function, and a failure here ends only Send, not the test that
    // called it.
    static void Send(const QDBusConnection& from, bool sleeping) {
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"));
        // logind sends true before sleep and false after waking.
        signal << sleeping;
        ASSERT_TRUE(from.send(signal));
    }

    test_support::NotificationBus bus_{false};
};

TEST_F(ResumeWatchTest, ReportsTheWakingFromLogindAlone) {
    platform::ResumeWatch watch;
    ASSERT_TRUE(watch.Listening());
    int resumed = 0;
    QObject::connect(&watch, &platform::ResumeWatch::Resumed, [&] { ++resumed; });

    QDBusConnection logind =
        QDBusConnection::connectToBus(bus_.Address(), QStringLiteral("logind"));
    ASSERT_TRUE(logind.isConnected());
    // Only this connection owns the name; that is all that sets it apart from other.
    ASSERT_TRUE(logind.registerService(QStringLiteral("org.freedesktop.login1")));
    QDBusConnection other = QDBusConnection::connectToBus(bus_.Address(), QStringLiteral("other"));
    ASSERT_TRUE(other.isConnected());

    Send(logind, true);
    // The condition is never true, so the full 300 ms pass and a wrong report has time to arrive.
    test_support::WaitUntil([] { return false; }, 300);
    EXPECT_EQ(resumed, 0) << "going to sleep is no waking";
    Send(logind, false);
    EXPECT_TRUE(test_support::WaitUntil([&] { return resumed == 1; }));
    Send(other, false);
    test_support::WaitUntil([] { return false; }, 300);
    EXPECT_EQ(resumed, 1) << "the same signal from another sender";
}

// Where there is no system bus at all, it says it is not listening, without waiting.
TEST(ResumeWatchWithoutBusTest, ListensToNothing) {
    // There is no GuiTest fixture here, so the test asks for the application itself.
    test_support::GuiApplication();
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system_bus_socket");
    QElapsedTimer clock;
    clock.start();
    platform::ResumeWatch watch;
    EXPECT_FALSE(watch.Listening());
    EXPECT_LT(clock.elapsed(), 1000);
}

}  // namespace
